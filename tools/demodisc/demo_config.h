// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A screen's config.ini as the disc ships it: ";" comment lines and "key = value" lines with
// CR LF line ends, positions as two numbers and boxes as four.
#include "tools/demodisc/demo_canvas.h"

#include <string>

class demo_config {
public:
    explicit demo_config(const std::string& heading);

    void comment(const std::string& text);
    void value(const std::string& key, const std::string& text);
    void number(const std::string& key, long n);
    void pos(const std::string& key, int x, int y);
    void box(const std::string& key, const demo_box& b);
    // A button whose pictures cover its box: position at the box's corner, box from (0, 0).
    void button(const std::string& name, const demo_box& absolute);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};
