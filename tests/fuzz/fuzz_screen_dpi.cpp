// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's resolution read from arbitrary X resources text: always a figure the dialogs can
// size their text from.
#include "platform/dialogs/tb_dialog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double dpi = tb_screen_dpi(text, 1024, 260);
    if (!(dpi >= 24 && dpi <= 960))
        std::abort();
    const int pixels = tb_dialog_text_size(dpi);
    if (pixels < 14 || pixels > 140)
        std::abort();
    return 0;
}
