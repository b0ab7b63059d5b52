// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a person watches: a progress line is drawn only when standard error is a terminal,
// never into a file or a pipe that collects the output.
bool tb_error_output_is_terminal();
// Standard output and error pass bytes as they are: a program that writes a file's bytes there
// (the tool's cat) gives them unchanged on Windows too, whose C library would turn each "\n"
// into "\r\n". Where streams have no text mode, there is nothing to change.
void tb_standard_streams_as_bytes();
