// SPDX-License-Identifier: GPL-3.0-or-later
// The screens on the demo disc at 1024 x 768, on SDL's headless drivers.
//
// - CPU time of a main-menu frame with its looping movie and a random movie playing, against the
//   bare menu frame (its two background halves and the present) measured in the same run:
//   target at most 2. Both move the picture by one pixel every frame, so every frame is drawn
//   and shown in full, as while the menu scrolls.
// - Peak memory of a fresh player process that has visited every screen, against the bytes of
//   the surfaces it holds then: target at most 1.5 x those bytes + 30 MB.
// - Seconds from the start of a fresh player process to the intro movie's first frame on the
//   display: target at most 0.5 (pictures are decoded only when first drawn).
//
// The disc is written by brimdisc-demodisc into a temporary directory first.
#include "bench/bench_ratio.h"
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "interface/tb_interface_windows.h"
#include "platform/display/tb_window.h"
#include "platform/system/tb_registry.h"
#include "player/tbd_application.h"
#include "player/tbd_chains.h"
#include "player/tbd_movienode.h"
#include "screens/screen_map.h"
#include "screens/screen_tm01.h"
#include "screens/screen_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "video/tb_server_av_video_dshow.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string disc_root;
double peak_mb = -1, surfaces_mb = -1, start_seconds = -1;

double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string self_path()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// Runs a program to its end; its standard output, or empty when it failed. The players write
// what goes wrong to their log.txt.
std::string run(const std::vector<std::string>& args)
{
    std::string out;
    return run_and_capture(args, {}, out, 600000) == 0 ? out : std::string();
}

// The player's option store for the disc at 1024 x 768, 32 bits, small movies, English.
bool set_up_store(const std::string& disc, const std::string& resolution = "1024")
{
    setenv("BRIMDISC_REGISTRY", (disc + "/bench.reg").c_str(), 1);
    const std::pair<const char*, std::string> values[] = {{"data_lang_none", disc + "/lang_none/"},
                                                          {"data_lang_specific", disc + "/lang_english/"},
                                                          {"data_movie", disc + "/movies/"},
                                                          {"option_resolution", resolution},
                                                          {"option_colordepth", "24"},
                                                          {"option_moviesize", "1"}};
    for (const auto& [name, value] : values)
        if (!write_registry_value(brimdisc_registry_key, name, value))
            return false;
    return true;
}

std::unique_ptr<tbd_application> make_player(const tbd_application::screen_builder_t& builder)
{
    static const tb_platform_options unpaced{
        .window = {.pacing = false, .keep_frames = false, .view = {}}, .display = {}, .movie_clock = nullptr};
    auto app = std::make_unique<tbd_application>(platform_interface_factory(unpaced), builder);
    if (!app->ok)
        app.reset();
    return app;
}

// The main menu alone, current, with the pointer resting in the middle.
struct menu_player {
    std::unique_ptr<tbd_application> app;
    screen_tm01* menu = nullptr;
    float middle = 0;

    menu_player()
    {
        app = make_player([](tbd_application& a) {
            build_main_menu(a, screen_of(screen_id::tm01));
            build_mouse_cursor(a, screen_of(screen_id::mouse));
            a.engine->pointer = {512, 700};
            a.engine->set_screen(a.engine->find_node(screen_path(screen_id::tm01), nullptr));
        });
        if (!app)
            return;
        menu =
            dynamic_cast<screen_tm01*>(app->engine->find_node(screen_path(screen_id::tm01) + "/superbitmap", nullptr));
        if (menu)
            middle = menu->position.x;
    }
    // Without its movies: what is left is the picture and the present.
    void bare()
    {
        for (std::vector<tbd_movienode*>* list : {&menu->looping_movies, &menu->idle_movies, &menu->playing_movies})
            for (tbd_movienode* movie : *list) {
                movie->stop();
                movie->enabled = false;
            }
        menu->looping_movies.clear();
        menu->idle_movies.clear();
        menu->playing_movies.clear();
    }
    void frame(int n, bool keep_a_random_movie)
    {
        tbd_engine& e = *app->engine;
        if (keep_a_random_movie && menu->playing_movies.empty())
            menu->movie_pause = 0;
        menu->position.x = middle + float(n & 1);
        e.cursor_state = 1;
        tbd_update_chain(e.current_screen, 1.0f / 60);
        e.draw_frame();
    }
};

void menu_frames(benchmark::State& state, bool movies)
{
    menu_player player;
    if (!player.menu || player.menu->children().empty()) {
        state.SkipWithError("no main menu on the disc");
        return;
    }
    if (!movies)
        player.bare();
    int n = 0;
    for (int i = 0; i < 30; ++i)
        player.frame(n++, movies);
    for (auto _ : state)
        player.frame(n++, movies);
    if (movies)
        state.counters["random_playing"] = double(player.menu->playing_movies.size());
}

void BM_menu_bare_frame(benchmark::State& state)
{
    menu_frames(state, false);
}
BENCHMARK(BM_menu_bare_frame)->Unit(benchmark::kMicrosecond);

void BM_menu_movie_frame(benchmark::State& state)
{
    menu_frames(state, true);
}
BENCHMARK(BM_menu_movie_frame)->Unit(benchmark::kMicrosecond);

// Child mode: every screen shown for a few frames, then the peak and the surfaces' bytes.
int visit_every_screen()
{
    std::unique_ptr<tbd_application> app = make_player(build_screen_tree);
    if (!app)
        return 1;
    tbd_engine& e = *app->engine;
    e.pointer = {512, 700};
    std::vector<tbd_node*> screens;
    for (const screen_row& row : screen_map)
        if (row.kind != screen_kind::node)
            if (tbd_node* screen = e.find_node(screen_path(row.id), nullptr))
                screens.push_back(screen);
    for (tbd_node* screen : screens) {
        e.set_screen(screen);
        // A full-screen movie waits for its next picture in each frame: a few are enough.
        const int frames = dynamic_cast<tbd_movieplayernode*>(screen) ? 3 : 10;
        for (int i = 0; i < frames && e.current_screen == screen; ++i) {
            e.cursor_state = 1;
            tbd_update_chain(screen, 1.0f / 60);
            e.draw_frame();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto* gfx = dynamic_cast<tb_server_gfx_ddraw*>(e.interface->gfx());
    double bytes = 0;
    const double pixel = gfx->bits_per_pixel == 16 ? 2 : 4;
    for (tb_gfx_texture* texture : gfx->textures)
        if (texture->is_prepared())
            bytes += double(texture->width()) * texture->height() * pixel;
    for (const std::shared_ptr<dd_surface>& s : {gfx->primary, gfx->back})
        if (s)
            bytes += double(s->width()) * s->height() * pixel;
    for (tbd_node* screen : screens) {
        std::vector<tbd_node*> nodes{screen};
        while (!nodes.empty()) {
            tbd_node* n = nodes.back();
            nodes.pop_back();
            for (const auto& child : n->children())
                nodes.push_back(child.get());
            auto movie = dynamic_cast<tbd_movienode*>(n);
            auto clip = movie ? dynamic_cast<tb_avclip_video_dshow*>(movie->clip.get()) : nullptr;
            if (clip && clip->surface())
                bytes += double(clip->surface()->width()) * clip->surface()->height() * pixel;
        }
    }
    std::printf("%f %f\n", double(usage.ru_maxrss) * 1024, bytes);
    return 0;
}

// Child mode: prints the steady clock's time when the intro's first frame has been presented.
class first_frame_interface : public tb_interface_windows {
public:
    using tb_interface_windows::tb_interface_windows;
    void update() override
    {
        tb_interface_windows::update();
        // The second pump of the frame loop comes after its first frame is presented; the
        // builders' file reads pump too, before the loop.
        if (engine && ++pumps_ == 2) {
            std::printf("%f\n", now_seconds());
            std::fflush(stdout);
            engine->running = false;
        }
    }
    static tbd_engine* engine;

private:
    int pumps_ = 0;
};
tbd_engine* first_frame_interface::engine = nullptr;

int start_to_intro()
{
    const tb_platform_options options{
        .window = {.pacing = false, .keep_frames = false, .view = {}}, .display = {}, .movie_clock = nullptr};
    auto factory = [&options](const interface_settings& s) -> std::unique_ptr<tb_interface> {
        return std::make_unique<first_frame_interface>(s, options);
    };
    tbd_application app(factory, build_screen_tree);
    if (!app.ok || app.engine->current_screen != app.engine->find_node(screen_path(screen_id::it01), nullptr))
        return 1;
    first_frame_interface::engine = app.engine.get();
    app.engine->run();
    return 0;
}

void BM_peak_memory_after_every_screen(benchmark::State& state)
{
    for (auto _ : state) {
        double peak = 0, surfaces = 0;
        if (std::sscanf(run({self_path(), "--visit-every-screen", disc_root}).c_str(), "%lf %lf", &peak, &surfaces) !=
            2) {
            state.SkipWithError("the visit failed");
            return;
        }
        peak_mb = peak / 1e6;
        surfaces_mb = surfaces / 1e6;
    }
    state.counters["peak_MB"] = peak_mb;
    state.counters["surfaces_MB"] = surfaces_mb;
}
BENCHMARK(BM_peak_memory_after_every_screen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_start_to_intro(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state)
        for (int i = 0; i < 3; ++i) {
            const double started = now_seconds();
            double shown = 0;
            if (std::sscanf(run({self_path(), "--start-to-intro", disc_root}).c_str(), "%lf", &shown) != 1) {
                state.SkipWithError("the player did not start");
                return;
            }
            times.push_back(shown - started);
        }
    std::sort(times.begin(), times.end());
    start_seconds = times[times.size() / 2];
    state.counters["seconds"] = start_seconds;
}
BENCHMARK(BM_start_to_intro)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Headless, and the same drivers for every measurement and every child.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The child modes; bench/whole_program.sh asks for the surfaces' bytes at its resolution.
    if ((argc == 3 || argc == 4) &&
        (std::strcmp(argv[1], "--visit-every-screen") == 0 || std::strcmp(argv[1], "--start-to-intro") == 0)) {
        if (!set_up_store(argv[2], argc == 4 ? argv[3] : "1024"))
            return 1;
        return std::strcmp(argv[1], "--visit-every-screen") == 0 ? visit_every_screen() : start_to_intro();
    }

    const temp_dir dir;
    disc_root = dir.file("disc");
    const std::string generator = test_paths::binary_dir() + "/tools/demodisc/brimdisc-demodisc";
    if (run({generator, disc_root}).empty() || !set_up_store(disc_root)) {
        std::fprintf(stderr, "bench_screens: could not write the demo disc with %s\n", generator.c_str());
        return 1;
    }
    // A working directory of its own, for the players' log.txt.
    fs::current_path(dir.path());
    const int status = run_with_ratios(argc, argv, {{"BM_menu_movie_frame", "BM_menu_bare_frame", 2.0}});
    if (peak_mb >= 0) {
        const double limit = 1.5 * surfaces_mb + 30;
        std::printf("%-40s %-34s %10.1f %s%7.1f %s\n", "peak memory after every screen (MB)", "1.5 x surfaces + 30 MB",
                    peak_mb, "<=", limit, peak_mb <= limit ? "ok" : "MISSED");
    }
    if (start_seconds >= 0)
        std::printf("%-40s %-34s %10.3f %s%7.1f %s\n", "start to the intro's first frame (s)", "", start_seconds,
                    "<=", 0.5, start_seconds <= 0.5 ? "ok" : "MISSED");
    fs::current_path(fs::temp_directory_path());
    return status;
}
