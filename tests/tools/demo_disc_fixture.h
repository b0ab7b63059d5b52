// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo disc for the tests, written by the real generator and read back through file sources
// registered exactly as the player registers them (disc_view).
#include "gfx/tb_res_image.h"
#include "tests/support/disc_view.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Runs a program with arguments (no shell), optionally with one extra environment variable;
// returns its exit code, or -1 if it could not run.
int run_program(const std::vector<std::string>& args, const std::string& env = "");

// Writes a disc into the directory with brimdisc-demodisc; the exit code.
int generate_disc(const std::string& directory);

// The disc shared by all tests: written once per build of the generator and kept in the build
// tree; empty when the generator failed.
const std::string& shared_disc();

// Pixel (x, y) of a decoded RGB image.
struct rgb {
    int r, g, b;
    bool operator==(const rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const rgb& c);
rgb pixel(const tb_res_image& image, int x, int y);
