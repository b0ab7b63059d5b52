// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The movies and sounds of the demo disc. Each movie shows its name and a running frame
// counter and begins with a short tone of its own pitch. Movies are written one job at a time,
// so the generator can write several at once.
#include "platform/movie/tb_movie_writer.h"
#include "tools/demodisc/demo_disc.h"
#include "tools/demodisc/demo_font.h"

#include <string>
#include <vector>

struct demo_movie_job {
    std::string path;  // where the file goes
    std::string title; // shown in the picture
    int width, height;
    int seconds;
    tb_movie_video video;
    tb_movie_audio audio;
    double pitch; // of the tone at the start, in Hz
};

// Every movie of the disc: the main menu's twelve per resolution, loose beside the menu's
// config, and the intro, story, resume and character movies in both movie directories.
std::vector<demo_movie_job> demo_movie_jobs(demo_disc& disc);
bool demo_write_movie(const demo_movie_job& job, demo_font& font, std::string& error);

// The main menu's ambient loop: plain PCM in the neutral set, IMA ADPCM in the German set.
bool demo_make_sounds(demo_disc& disc, std::string& error);
