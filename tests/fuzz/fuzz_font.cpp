// SPDX-License-Identifier: GPL-3.0-or-later
// The ".fnt" reader over arbitrary bytes, then every code drawn, at the origin and far off it:
// the sanitizers catch any read past the file or past the glyph table.
#include "files/tb_fileloader_mem.h"
#include "files/tb_filesystem.h"
#include "gfx/tb_gfx_font.h"
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A glyph image that is always ready and draws nowhere.
class idle_texture : public tb_gfx_texture {
public:
    using tb_gfx_texture::tb_gfx_texture;
    bool prepare() override { return true; }
    bool is_prepared() override { return true; }
    void draw_fullscreen() override {}
    uint32_t blit_rect(int32_t, int32_t, const tb_rect&, bool) override { return 0; }
    uint32_t blit(int32_t, int32_t, bool) override { return 0; }
    uint32_t draw_section(float, float, float, float, float, float, bool) override { return 0; }
    uint32_t draw(float, float, bool) override { return 0; }
};

// Stands in for the display so that a font can be built and drawn without a window; its textures
// are idle_texture objects, so drawn glyphs end in calls that do nothing.
class idle_server : public tb_server_gfx {
public:
    idle_server() : tb_server_gfx(640, 480) {}
    bool is_valid() override { return true; }
    void pump_messages() override {}
    bool is_running() override { return true; }
    bool is_inactive() override { return false; }
    void present() override {}
    uint32_t wait_idle() override { return 0; }
    void clear(uint32_t) override {}
    void fill_rect(const tb_rect&, uint32_t) override {}
    std::unique_ptr<tb_gfx_texture> create_texture(tb_file* file) override
    {
        return std::make_unique<idle_texture>(this, file);
    }
    bool hides_cursor() override { return true; }
    void set_double_buffer(bool) override {}
};

} // namespace

// The loader, file system, server and font are built anew for each input, so none of these objects
// carries over to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tb_fileloader_mem memory;
    // The length is passed along, so zero bytes in the input do not cut it short; bytes is
    // declared before memory and so outlives it.
    memory.add_file("f.fnt", bytes.data(), uint32_t(bytes.size()));
    memory.add_file("f.ppm", "", 0);
    tb_filesystem files;
    files.add_loader(&memory);
    {
        // The inner block ends the font first, then the server it points to, both before the
        // loader is removed.
        idle_server server;
        tb_gfx_font font(&server, files.open("f.fnt"), files.open("f.ppm"));
        std::string every_code;
        // Starts at 1 because a zero would end the C string; codes 128 to 255 become negative
        // where char is signed.
        for (int code = 1; code < 256; ++code)
            every_code += char(code);
        font.draw_text_px(0, 0, every_code.c_str());
        font.draw_text(-1e9f, 1e9f, every_code.c_str());
    }
    files.remove_loader(&memory);
    return 0;
}
