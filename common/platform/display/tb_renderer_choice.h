// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of SDL's renderers shows the frames. SDL takes OpenGL wherever there is one, but where
// OpenGL is drawn by the processor (Mesa's llvmpipe or softpipe on a machine without a graphics
// card, or an X server without direct rendering) SDL's own software renderer shows the same
// frames for about a third of the processor time, and without the rasteriser's threads and
// libraries about half the memory; bench_renderer measures both. Making an OpenGL renderer only
// to read its name leaves the rasteriser loaded, so a machine without any graphics device is
// given the software renderer before OpenGL is touched. SDL_RENDER_DRIVER, when set, decides.
#include <string>

struct SDL_Renderer;
struct SDL_Window;

enum class tb_renderer_kind {
    sdl_default, // the one SDL makes by itself
    software,    // SDL's software renderer
};

// What the choice looks at. made and gl_renderer are empty before a renderer exists.
struct tb_renderer_facts {
    std::string requested;        // SDL_RENDER_DRIVER, empty when unset
    bool graphics_device = false; // a device that a graphics driver draws with exists
    std::string made;             // the name of the renderer SDL made ("opengl", "software", ...)
    std::string gl_renderer;      // its GL_RENDERER text when it draws with OpenGL
};

tb_renderer_kind tb_choose_renderer(const tb_renderer_facts& facts);
// True for the GL_RENDERER text of a rasteriser that runs on the processor.
bool tb_gl_draws_in_software(const std::string& gl_renderer);
// Whether the machine has a device node of a graphics driver in dev: a DRI node, or NVIDIA's own.
bool tb_has_graphics_device(const std::string& dev = "/dev");

// The renderer the choice gives for the window, or SDL's own when that cannot be made; null
// when there is none. Writes the renderer it made to the log.
SDL_Renderer* tb_make_renderer(SDL_Window* window);
// The same as on a machine with or without a graphics device.
SDL_Renderer* tb_make_renderer(SDL_Window* window, bool graphics_device);
