// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screenshots of the player's picture: PNG files in the user's pictures folder, named by the date
// and time they were taken and a counter, never replacing a file that is there.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The folder screenshots go to: Brimdisc/ in the user's pictures folder (tb_pictures_folder()
// in tb_user_folders.h). Empty when there is no home to start from.
std::string tb_screenshot_folder();

// "brimdisc-YYYY-MM-DD-HHMMSS-N.png" for the local time and counter N.
std::string tb_screenshot_name(const std::tm& local_time, int counter);

// Writes 0xAARRGGBB pixels (alpha ignored), width x height, rows top down, as an 8-bit RGB PNG
// into a new file of folder (made when missing). The path of the file, or empty with error set.
std::string tb_save_screenshot(const std::string& folder, const std::vector<uint32_t>& pixels, int width, int height,
                               std::string& error);
