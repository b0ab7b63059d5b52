// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server for one test: Xvfb on a display number it picks itself, gone with the object.
#include <string>
#include <sys/types.h>

class xvfb_server {
public:
    explicit xvfb_server(int width = 1024, int height = 768);
    ~xvfb_server();
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    bool is_valid() const { return !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // The server's process, for measuring its share of the work.
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
