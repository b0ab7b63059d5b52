// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's text is UTF-8; the system's calls take UTF-16. These convert at the calls; a
// path's text goes through tb_path_text (files/), which reads a name that is no UTF-8 in the ANSI
// code page.
#include <string>

// The UTF-16 form of UTF-8 text; empty for text that is no UTF-8 (or holds a NUL), so that a
// broken name never reaches the system as a different one.
std::wstring tb_wide(const std::string& text);
// The UTF-8 form of UTF-16 text; unpaired surrogates become U+FFFD.
std::string tb_narrow(const std::wstring& text);

// One argument of a command line as the C runtime's parser reads it back (CreateProcessW takes
// the line whole): quoted when it holds blanks or quotes or is empty, quotes escaped, and
// backslashes doubled where they come before a quote, the closing one included.
std::wstring tb_quoted_argument(const std::wstring& argument);
