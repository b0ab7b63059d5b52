// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_renderer_choice.h"

#include "core/tb_log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

std::string lower(std::string text)
{
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // it does not accept.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool draws_with_gl(const std::string& renderer_name)
{
    // A prefix test, so "opengles2" counts as well as "opengl".
    return renderer_name.rfind("opengl", 0) == 0;
}

SDL_Renderer* make_renderer(SDL_Window* window, uint32_t flags)
{
    // Vsync is tried first; a driver that refuses it still gets a second try without it, so null
    // means that both failed.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, flags);
}

// SDL's software renderer, drawing into the window's own pixels.
SDL_Renderer* make_software_renderer(SDL_Window* window)
{
    // Else SDL shows the window's pixels through an OpenGL texture after all. Its Wayland driver
    // has no other way to show them, and with the hint it has none at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcasecmp(driver, "wayland") != 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return make_renderer(window, SDL_RENDERER_SOFTWARE);
}

std::string renderer_name(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    // A failed query gives an empty name, which draws_with_gl turns down, so no OpenGL call
    // follows from it.
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
}

// GL_RENDERER of the OpenGL context a renderer has just made current; empty for other renderers.
std::string gl_renderer_text(const std::string& renderer)
{
    if (!draws_with_gl(renderer))
        return {};
    using get_string_t = const unsigned char* (*)(unsigned int);
    // Looked up through SDL, so this file needs no OpenGL header or direct link. The text belongs
    // to the current context, so it is read right after the renderer is made.
    const auto get_string = reinterpret_cast<get_string_t>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int gl_renderer = 0x1F01;
    const unsigned char* text = get_string ? get_string(gl_renderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

void log_renderer(const std::string& line)
{
    log_flow(line);
}

// SDL's own renderer for the window, or its software renderer when the choice says so now that
// the first one's name is known.
SDL_Renderer* make_after_looking(SDL_Window* window, tb_renderer_facts& facts)
{
    SDL_Renderer* renderer = make_renderer(window, 0);
    if (!renderer)
        return nullptr;
    facts.made = renderer_name(renderer);
    facts.gl_renderer = gl_renderer_text(facts.made);
    // Copied into a string now, because the renderer it describes may be destroyed before the line
    // is logged.
    const std::string made = facts.made + (facts.gl_renderer.empty() ? "" : " (OpenGL by " + facts.gl_renderer + ")");
    if (tb_choose_renderer(facts) == tb_renderer_kind::software) {
        // SDL allows a window one renderer at a time, so the first must go before the software one
        // is made; if that fails, a default one is made anew below.
        SDL_DestroyRenderer(renderer);
        if ((renderer = make_software_renderer(window))) {
            log_renderer("Renderer: software, in place of " + made);
            return renderer;
        }
        if (!(renderer = make_renderer(window, 0)))
            return nullptr;
    }
    log_renderer("Renderer: " + made);
    return renderer;
}

} // namespace

tb_renderer_kind tb_choose_renderer(const tb_renderer_facts& facts)
{
    // A request ends the choice here: SDL follows the same hint itself when it makes its default
    // renderer.
    if (!facts.requested.empty())
        return tb_renderer_kind::sdl_default;
    if (!facts.graphics_device)
        return tb_renderer_kind::software;
    // In the first round made is still empty, so this test fails and the answer is sdl_default
    // until a renderer has been looked at.
    if (draws_with_gl(facts.made) && tb_gl_draws_in_software(facts.gl_renderer))
        return tb_renderer_kind::software;
    return tb_renderer_kind::sdl_default;
}

bool tb_gl_draws_in_software(const std::string& gl_renderer)
{
    // Lowered first because drivers differ in case: "Software Rasterizer" matches the last entry.
    // The search is for a part of the text, as versions may follow the name; empty text matches
    // nothing.
    const std::string name = lower(gl_renderer);
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(rasteriser) != std::string::npos)
            return true;
    return false;
}

bool tb_has_graphics_device(const std::string& dev)
{
    std::error_code error;
    if (std::filesystem::exists(dev + "/nvidiactl", error))
        return true;
    // With the error code, a missing dri folder gives an end iterator instead of an exception, and
    // the loop does not run.
    for (const auto& entry : std::filesystem::directory_iterator(dev + "/dri", error)) {
        const std::string name = entry.path().filename().string();
        // "renderD128" and "card0" count; other entries such as "by-path" do not.
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0)
            return true;
    }
    return false;
}

SDL_Renderer* tb_make_renderer(SDL_Window* window)
{
    return tb_make_renderer(window, tb_has_graphics_device());
}

SDL_Renderer* tb_make_renderer(SDL_Window* window, bool graphics_device)
{
    tb_renderer_facts facts;
    const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    facts.requested = requested ? requested : "";
    facts.graphics_device = graphics_device;
    // Asked for by name, the software renderer is the one the choice would make.
    const bool software = tb_choose_renderer(facts) == tb_renderer_kind::software ||
                          SDL_strcasecmp(facts.requested.c_str(), "software") == 0;
    if (software) {
        if (SDL_Renderer* renderer = make_software_renderer(window)) {
            log_renderer(facts.requested.empty() ? "Renderer: software (no graphics device)" : "Renderer: software");
            return renderer;
        }
        TB_LOG_WARNING(std::string("tb_window, the software renderer cannot be made: ") + SDL_GetError());
    }
    return make_after_looking(window, facts);
}
