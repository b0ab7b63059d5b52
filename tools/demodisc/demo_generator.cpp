// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_generator.h"

#include "screens/screen_map.h"
#include "tools/demodisc/demo_disc.h"
#include "tools/demodisc/demo_font.h"
#include "tools/demodisc/demo_movies.h"
#include "tools/demodisc/demo_screens.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes a whole disc from a list of independent jobs. demo_generate() checks the font, prepares
// the root, gathers movie and picture jobs and runs them on several threads; they share one
// demo_disc, while each thread has its own font. Only when the jobs have succeeded and the
// config.ini check has passed does finish() write the archives, since their entries arrive from
// different jobs. The directories named here are the ones a second run deletes.
constexpr const char* set_dirs[] = {"lang_none", "lang_english", "lang_german", "movies"};

const char* marker_text = "Brimdisc demo disc, written by brimdisc-demodisc.\n"
                          "\n"
                          "lang_none/      the language-neutral data set\n"
                          "lang_english/   the English data set\n"
                          "lang_german/    the German data set\n"
                          "    each with res_640x480/, res_1024x768/ and res_none/, holding a data/ directory\n"
                          "    and the archives data00.pak, data01.pak, ... beside it\n"
                          "movies/         res_small/ and res_large/, the full-screen movies\n"
                          "\n"
                          "Set it up for the player with\n"
                          "    brimdisc-tool setup <this directory> [--language english|german]\n";

// A non-empty directory without the marker is left alone and reported. With the marker, just the
// set directories are removed; other files in the root stay.
bool prepare_root(const std::string& root, std::string& error)
{
    std::error_code ec;
    if (fs::exists(root, ec) && !fs::is_empty(root, ec)) {
        if (!fs::exists(fs::path(root) / demo_marker_name, ec)) {
            error = root + " is not empty and holds no demo disc; not writing into it";
            return false;
        }
        for (const char* dir : set_dirs)
            fs::remove_all(fs::path(root) / dir, ec);
    }
    fs::create_directories(root, ec);
    // Written before any of the sets, so a run that stops halfway leaves a directory the next run
    // accepts.
    std::ofstream marker(fs::path(root) / demo_marker_name, std::ios::binary | std::ios::trunc);
    marker << marker_text;
    marker.close();
    if (!marker) {
        error = "cannot write into " + root;
        return false;
    }
    return true;
}

// One piece of the disc; each gets a font of its own, as a font draws on one thread only.
using job = std::function<bool(demo_font& font, std::string& error)>;

// Returns seven jobs: for each of two resolutions one neutral and two language jobs, then one for
// what is made once for the disc. The lambdas keep a reference to disc, which must outlive them.
std::vector<job> picture_jobs(demo_disc& disc)
{
    std::vector<job> jobs;
    for (demo_res res : {demo_res::r640, demo_res::r1024}) {
        // res is captured by value, since the loop variable is gone by the time the job runs.
        jobs.push_back([&disc, res](demo_font& font, std::string&) {
            demo_painter painter(font, demo_layout_for(res));
            demo_make_start(disc, painter);
            demo_make_menu(disc, painter);
            demo_make_sheets(disc, painter);
            demo_make_masks(disc, painter);
            demo_make_quiz_config(disc, painter);
            demo_make_exit_buttons(disc, painter);
            demo_make_hidden(disc, painter);
            return true;
        });
        for (demo_lang lang : {demo_lang::english, demo_lang::german})
            jobs.push_back([&disc, res, lang](demo_font& font, std::string&) {
                demo_painter painter(font, demo_layout_for(res));
                demo_make_sheet_texts(disc, painter, lang);
                demo_make_mask_texts(disc, painter, lang);
                demo_make_quiz(disc, painter, lang);
                demo_make_exit(disc, painter, lang);
                return true;
            });
    }
    jobs.push_back([&disc](demo_font& font, std::string& error) {
        demo_make_cursor(disc);
        demo_painter neutral(font, demo_layout_for(demo_res::r640));
        for (demo_lang lang : {demo_lang::english, demo_lang::german})
            demo_make_quiz_badges(disc, neutral, lang);
        return demo_make_sounds(disc, error);
    });
    return jobs;
}

// Runs the jobs on as many threads as the machine has cores; the first failure is reported.
bool run_jobs(const std::vector<job>& jobs, const std::string& font_path, std::string& error)
{
    std::atomic<size_t> next = 0;
    std::mutex mutex;
    bool ok = true;
    auto worker = [&] {
        demo_font font(font_path);
        // The increment is atomic, so each index goes to exactly one worker, and jobs are taken in
        // list order.
        for (size_t i; (i = next++) < jobs.size();) {
            // Preset for a font that did not open: the job is then skipped and this text is the
            // reason. A job that runs can replace it.
            std::string why = "cannot read the font " + font_path;
            if (font.is_valid() && jobs[i](font, why))
                continue;
            const std::lock_guard lock(mutex);
            // A failure does not stop the other jobs; it only settles the message, which later
            // failures leave alone.
            if (ok)
                error = why;
            ok = false;
        }
    };
    // hardware_concurrency() may return 0, which becomes 1. The upper bound avoids threads without
    // a job and requires a list that is not empty.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(jobs.size()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: with a count of 4, three are started.
    for (unsigned t = 1; t < count; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    return ok;
}

// Every screen of the player's map that reads a config.ini has one on the disc, in each
// resolution: a screen added to the map without a maker here is caught as the disc is written.
bool every_screen_is_there(demo_disc& disc, std::string& error)
{
    for (const screen_row& row : screen_map) {
        if (row.kind != screen_kind::picture)
            continue;
        const std::string name = screen_data_dir(row) + "/config.ini";
        for (demo_res res : {demo_res::r640, demo_res::r1024})
            if (!disc.holds(res, name)) {
                error = std::string("no maker writes ") + name + " in " + demo_res_dir(res) + " for " + row.name;
                return false;
            }
    }
    return true;
}

} // namespace

bool demo_generate(const std::string& root, const std::string& font_path, std::string& error)
{
    // Tried before the root is touched, so a bad font path does not cost the old disc.
    if (!demo_font(font_path).is_valid()) {
        error = "cannot read the font " + font_path;
        return false;
    }
    if (!prepare_root(root, error))
        return false;
    demo_disc disc(root);
    std::vector<job> jobs;
    // Movies first: the slowest jobs are among them, and none should start last.
    for (const demo_movie_job& movie : demo_movie_jobs(disc))
        jobs.push_back([movie](demo_font& font, std::string& why) { return demo_write_movie(movie, font, why); });
    for (job& j : picture_jobs(disc))
        jobs.push_back(std::move(j));
    // Returning here can leave loose files on the disk but writes no archives; the marker lets the
    // next run clear them away.
    if (!run_jobs(jobs, font_path, error) || !every_screen_is_there(disc, error))
        return false;
    if (!disc.finish()) {
        error = "writing the disc into " + root + " failed";
        return false;
    }
    return true;
}
