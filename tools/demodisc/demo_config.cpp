// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_config.h"

// Collects the settings text in one string that is only appended to, so lines stand in the order
// of the calls, after two comment lines from the constructor. number(), pos() and box() format
// their values and pass them to value(), which writes the line.
demo_config::demo_config(const std::string& heading)
{
    comment(heading);
    comment("Generated for the Brimdisc demo disc; positions and boxes in screen pixels.");
}

void demo_config::comment(const std::string& text)
{
    text_ += ";" + text + "\r\n";
}

void demo_config::value(const std::string& key, const std::string& text)
{
    text_ += key + " = " + text + "\r\n";
}

void demo_config::number(const std::string& key, long n)
{
    value(key, std::to_string(n));
}

void demo_config::pos(const std::string& key, int x, int y)
{
    value(key, std::to_string(x) + " " + std::to_string(y));
}

void demo_config::box(const std::string& key, const demo_box& b)
{
    value(key,
          std::to_string(b.x0) + " " + std::to_string(b.y0) + " " + std::to_string(b.x1) + " " + std::to_string(b.y1));
}

void demo_config::button(const std::string& name, const demo_box& absolute)
{
    // A box of {20, 420, 140, 460} gives "_pos" 20 420 and "_box" 0 0 120 40.
    pos(name + "_pos", absolute.x0, absolute.y0);
    box(name + "_box", absolute.moved(-absolute.x0, -absolute.y0));
}
