// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Web pages opened in the user's browser. Only web pages are opened: anything else could make the
// opener run a program or open a file.
#include <string>

// Whether the address is a web page's: http or https, without control characters.
bool tb_is_web_address(const std::string& address);
// Hands a web address to the desktop's opener without waiting: xdg-open (as one argument, never
// through a shell), on Windows the shell's "open". False for any other address, and when it
// cannot be handed on; the words of the failure, for a log line, go to failure.
bool tb_open_web_address(const std::string& address, std::string& failure);
