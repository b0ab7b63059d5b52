// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A modal message box with one OK button and no owner window. Where no display can show one
// (no window system, or SDL's headless drivers), the caption and text go to standard error.
#include <string>

void tb_show_message_box(const std::string& caption, const std::string& text);
