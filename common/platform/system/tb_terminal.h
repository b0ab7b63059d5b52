// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a person watches: a progress line is drawn only when standard error is a terminal,
// never into a file or a pipe that collects the output.
bool tb_error_output_is_terminal();
