// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/x_session.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// Drives a virtual X display through command-line tools and parses what they print. The session's
// server_ supplies the display name, env_ carries it to each command, and xdotool() runs the
// window and pointer commands, while screenshot() passes the output of import to read_ppm_frame().
// This parser takes lines such as "X=12" and skips other names; a value that is not given keeps
// the default of x_geometry.
x_geometry read_window_geometry(const std::string& shell)
{
    x_geometry g;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
        // Without a '=' find gives npos, and adding 1 wraps to 0, so atoi reads from the line's
        // start; no branch below then uses the value.
        const int v = std::atoi(line.c_str() + line.find('=') + 1);
        if (line.rfind("X=", 0) == 0)
            g.x = v;
        else if (line.rfind("Y=", 0) == 0)
            g.y = v;
        else if (line.rfind("WIDTH=", 0) == 0)
            g.width = v;
        else if (line.rfind("HEIGHT=", 0) == 0)
            g.height = v;
    }
    return g;
}

// Takes binary PPM with 8-bit channels. out is changed only after the header and the size have
// passed the checks.
bool read_ppm_frame(const std::string& bytes, x_frame& out)
{
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    if (magic != "P6" || width <= 0 || height <= 0 || max != 255)
        return false;
    // One whitespace byte ends the header and >> leaves it unread. For "P6\n2 1\n255\n" start
    // becomes 11, and the two pixels need 6 bytes more.
    in.get();
    const size_t start = size_t(in.tellg());
    if (bytes.size() < start + size_t(width) * size_t(height) * 3)
        return false;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start);
    for (uint32_t& pixel : out.pixels) {
        // Packs to 0xRRGGBB: bytes 255, 128, 0 give 0xFF8000.
        pixel = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        p += 3;
    }
    return true;
}

x_session::x_session(int width, int height) : server_(width, height)
{
    env_.set_env = {"DISPLAY=" + server_.display()};
}

// The exit code is dropped, so callers see a failure only through the output.
std::string x_session::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    std::string out;
    run_and_capture(command, env_, out);
    return out;
}

std::string x_session::find_window(const std::string& title, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // xdotool reads the name as a regular expression: the anchors demand the whole title, and
        // special characters in title keep their meaning.
        const std::string out = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        // With several matches the first line wins. The deadline is tested after the search, so
        // even a timeout of 0 searches once.
        if (!out.empty())
            return out.substr(0, out.find('\n'));
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void x_session::move(int x, int y)
{
    // Goes to a neighbouring pixel first, so that the pointer really moves even if it was already
    // there. For x = 100 that is 99, for x = 0 it is 1, which stays on the screen.
    xdotool({"mousemove", std::to_string(x + (x > 0 ? -1 : 1)), std::to_string(y), "mousemove", std::to_string(x),
             std::to_string(y)});
}

void x_session::click(int x, int y)
{
    move(x, y);
    xdotool({"click", "1"});
}

void x_session::keys(const std::string& window, const std::vector<std::string>& names)
{
    // The focus comes first because key, given no window, types into whichever has the focus.
    std::vector<std::string> args = {"windowfocus", window, "key"};
    args.insert(args.end(), names.begin(), names.end());
    xdotool(args);
}

x_frame x_session::screenshot()
{
    std::string ppm;
    x_frame frame;
    // The depth of 8 gives the maximum of 255 that read_ppm_frame() insists on. If either step
    // fails, the frame is returned as it was constructed.
    if (run_and_capture({"import", "-window", "root", "-depth", "8", "ppm:-"}, env_, ppm) == 0)
        read_ppm_frame(ppm, frame);
    return frame;
}
