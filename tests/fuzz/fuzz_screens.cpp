// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen built from arbitrary text as its config.ini, on the real graphics server (SDL's
// dummy driver), then shown and clicked about: the numbers of a config file reach positions,
// boxes, sizes and scrolling, and none of them may crash the player or overflow.
#include "files/tb_fileloader.h"
#include "files/tb_filesystem.h"
#include "input/tb_input_server.h"
#include "interface/tb_interface_windows.h"
#include "platform/display/tb_window.h"
#include "platform/system/tb_registry.h"
#include "player/tbd_application.h"
#include "player/tbd_engine.h"
#include "screens/screen_map.h"
#include "screens/screen_tree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// A 24-bit BMP of 4 x 2 pixels, magenta on the left half: every picture of the screens.
std::string small_picture()
{
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
    };
    std::string bmp = "BM";
    le(bmp, 54 + 2 * 12, 4);
    le(bmp, 0, 4);
    le(bmp, 54, 4);
    le(bmp, 40, 4);
    le(bmp, 4, 4);
    le(bmp, 2, 4);
    le(bmp, 1, 2);
    le(bmp, 24, 2);
    for (int i = 0; i < 6; ++i)
        le(bmp, 0, 4);
    for (int row = 0; row < 2; ++row)
        for (uint32_t bgr : {0xFF00FFu, 0xFF00FFu, 0x2040C0u, 0xC04020u})
            le(bmp, bgr, 3);
    return bmp;
}

// Serves the fuzzed text for every config.ini and the small picture for every .bmp; nothing else.
class fuzz_source : public tb_fileloader {
public:
    std::string config;

    bool read_range(const std::string& name, uint32_t offset, uint32_t length, std::string& out) override
    {
        out.clear();
        const std::string* bytes = find(name);
        if (!bytes || offset > bytes->size())
            return false;
        out = bytes->substr(offset, length);
        return true;
    }
    bool get_size(const std::string& name, uint32_t& size) override
    {
        const std::string* bytes = find(name);
        size = bytes ? uint32_t(bytes->size()) : 0;
        return bytes != nullptr;
    }
    bool get_path(const std::string&, std::string&) override { return false; }

private:
    const std::string* find(const std::string& name) const
    {
        auto ends_with = [&name](const char* tail) { return name.ends_with(tail); };
        if (ends_with("/config.ini"))
            return &config;
        if (ends_with(".bmp"))
            return &picture_;
        return nullptr;
    }
    const std::string picture_ = small_picture();
};

// The real interface with a fixed frame time, so a run does not depend on the machine's speed.
class fuzz_interface : public tb_interface_windows {
public:
    using tb_interface_windows::tb_interface_windows;
    float frame_time() override { return 0.05f; }
};

struct fuzz_setup {
    std::filesystem::path dir;
    std::string store_640, store_1024;
    fuzz_source source;
    // Frames as fast as they can be drawn, not at the display's pace.
    tb_platform_options options{
        .window = {.pacing = false, .keep_frames = false, .view = {}}, .display = {}, .movie_clock = nullptr};
    tbd_engine::interface_factory_t factory;
    tbd_application::screen_builder_t builder;

    fuzz_setup()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = std::filesystem::temp_directory_path() /
              ("brimdisc_fuzz_screens." + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir);
        store_640 = (dir / "640.reg").string();
        store_1024 = (dir / "1024.reg").string();
        write_store(store_640, "640");
        write_store(store_1024, "1024");
        factory = [this](const interface_settings& settings) -> std::unique_ptr<tb_interface> {
            return std::make_unique<fuzz_interface>(settings, options);
        };
        builder = [this](tbd_application& app) {
            app.engine->interface->filesystem().add_loader(&source);
            build_screen_tree(app);
        };
    }
    ~fuzz_setup() { std::filesystem::remove_all(dir); }

    static void write_store(const std::string& path, const char* resolution)
    {
        setenv("BRIMDISC_REGISTRY", path.c_str(), 1);
        write_registry_value(brimdisc_registry_key, "option_resolution", resolution);
        write_registry_value(brimdisc_registry_key, "option_colordepth", "24");
    }
};

// The move, the press and the release all reach the screen in the input phase of one frame.
void move_and_click(tbd_engine& engine, int32_t x, int32_t y)
{
    tb_input_server& input = engine.interface->input();
    input.push({input_event::pointer_move, 0, x, y});
    input.push({input_event::press, key_code::left_button, 0, 0});
    input.push({input_event::release, key_code::left_button, 0, 0});
    engine.run_frame();
}

// Each screen shown, with the pointer and a click at its corners, edges and middle.
void visit_screens(tbd_application& app)
{
    tbd_engine& engine = *app.engine;
    const int32_t w = app.screen_width, h = app.screen_height;
    const int32_t points[][2] = {{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}, {3, h / 3}, {w - 3, h / 2}};
    // Every screen laid out by a config.ini, and one of the movies.
    for (const screen_row& row : screen_map) {
        if (row.kind != screen_kind::picture && row.id != screen_id::vel01)
            continue;
        engine.set_screen(engine.find_node(screen_path(row.id), nullptr));
        for (const auto& p : points)
            move_and_click(engine, p[0], p[1]);
        // One more frame with the pointer at the right edge: the menu scrolls on.
        engine.run_frame();
    }
}

void run_player(const fuzz_setup& setup, fuzz_source& source)
{
    tbd_application app(setup.factory, setup.builder);
    if (app.ok)
        visit_screens(app);
    // A web button clicked here must open nothing when the interface goes.
    if (app.engine && app.engine->interface) {
        app.engine->interface->exit_address.clear();
        app.engine->interface->filesystem().remove_loader(&source);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz_setup setup;
    setup.source.config.assign(reinterpret_cast<const char*>(data), size);
    // Both resolutions, chosen so that every seed keeps its text as it is.
    setenv("BRIMDISC_REGISTRY", (size % 2 ? setup.store_1024 : setup.store_640).c_str(), 1);
    // log.txt goes to the private directory, one input's lines at a time.
    const std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::current_path(setup.dir);
    std::filesystem::remove(setup.dir / "log.txt");
    run_player(setup, setup.source);
    std::filesystem::current_path(old_dir);
    return 0;
}
