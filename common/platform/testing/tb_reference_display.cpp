// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_reference_display.h"

#include <SDL.h>

// Shows ready 32-bit frames with an SDL window, renderer and streaming texture. The constructor
// makes them in that order, each only if the one before exists, and parts destroys them in
// reverse. A texture therefore means that all three exist, which is what is_valid tests before
// present draws.
struct tb_reference_display::parts {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ~parts()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

tb_reference_display::tb_reference_display(int width, int height) : width_(width)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    // Made only after SDL's video has started, because its destructor gives that start back with
    // SDL_QuitSubSystem.
    parts_ = std::make_unique<parts>();
    parts_->window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
    if (parts_->window)
        parts_->renderer = SDL_CreateRenderer(parts_->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (parts_->renderer)
        parts_->texture =
            SDL_CreateTexture(parts_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

tb_reference_display::~tb_reference_display() = default;

bool tb_reference_display::is_valid() const
{
    return parts_ && parts_->texture;
}

void tb_reference_display::present(const void* pixels)
{
    if (!is_valid())
        return;
    // The pitch is in bytes: a row of 640 pixels takes 2560.
    SDL_UpdateTexture(parts_->texture, nullptr, pixels, width_ * 4);
    SDL_RenderCopy(parts_->renderer, parts_->texture, nullptr, nullptr);
    SDL_RenderPresent(parts_->renderer);
}
