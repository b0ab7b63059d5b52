// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_frame.h"

#include <SDL.h>

// Owns one SDL surface from constructor to destructor and paints it by filling rectangles. Both
// drawing methods read the surface's format to map the colour, so the frame must be valid before
// they are called.
tb_test_frame::tb_test_frame(int width, int height, tb_test_frame_format format)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 0,
                                              format == tb_test_frame_format::rgb565 ? SDL_PIXELFORMAT_RGB565
                                                                                     : SDL_PIXELFORMAT_ARGB8888))
{
}

tb_test_frame::~tb_test_frame()
{
    SDL_FreeSurface(surface_);
}

void tb_test_frame::set(int x, int y, uint8_t red, uint8_t green, uint8_t blue)
{
    SDL_Rect one{x, y, 1, 1};
    // Full red becomes 0xF800 in 5-6-5 and 0xFFFF0000 in the 32-bit format. A pixel outside the
    // surface is clipped away.
    SDL_FillRect(surface_, &one, SDL_MapRGB(surface_->format, red, green, blue));
}

void tb_test_frame::fill_row(int y, uint8_t red, uint8_t green, uint8_t blue)
{
    SDL_Rect row{0, y, surface_->w, 1};
    SDL_FillRect(surface_, &row, SDL_MapRGB(surface_->format, red, green, blue));
}
