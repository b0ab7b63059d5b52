// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 inside the tests, UTF-16 at Windows' system calls.
#include <string>

std::wstring wide_text(const std::string& utf8);
std::string utf8_text(const std::wstring& wide);
