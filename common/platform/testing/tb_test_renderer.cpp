// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_renderer.h"

#include "platform/display/tb_renderer_choice.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The X11 video driver's D-Bus connection and the OpenGL driver keep memory to the end of the
// process, and an unloaded driver leaves no names to suppress its reports by: what they take
// here is not checked for leaks. Our own code's leaks are found by the tests on the headless
// driver.
using leak_check_pause = __lsan::ScopedDisabler;
#else
struct leak_check_pause {
    ~leak_check_pause() {}
};
#endif

tb_test_renderer_window::tb_test_renderer_window(int width, int height)
{
    const leak_check_pause pause;
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (video_)
        window_ = SDL_CreateWindow("renderer", 0, 0, width, height, 0);
    if (!window_)
        error_ = SDL_GetError();
}

tb_test_renderer_window::~tb_test_renderer_window()
{
    const leak_check_pause pause;
    if (window_)
        SDL_DestroyWindow(window_);
    if (video_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

tb_test_renderer_shown tb_test_renderer_window::make_and_show(bool graphics_device)
{
    const leak_check_pause pause;
    tb_test_renderer_shown shown;
    SDL_Renderer* renderer = tb_make_renderer(window_, graphics_device);
    if (!renderer)
        return shown;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    shown.name = info.name;
    SDL_SetRenderDrawColor(renderer, 0x20, 0x80, 0xE0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect one{10, 10, 1, 1};
    uint32_t pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4);
    shown.pixel = pixel & 0xFFFFFF;
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    return shown;
}
