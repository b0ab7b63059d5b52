// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_movies.h"

#include "tools/demodisc/demo_encode.h"
#include "tools/demodisc/demo_layout.h"
#include "tools/demodisc/demo_sound.h"
#include "tools/demodisc/demo_style.h"

#include <cmath>

namespace {

// Plans the disc's movies, encodes them one by one and writes the two ambient sounds.
// demo_movie_jobs settles path, size, codecs, length and pitch without encoding anything.
// demo_write_movie then takes a single job, makes its whole tone first, and for each frame hands
// the writer a picture from movie_frame and the matching slice of sound. Picture and sound stay in
// step only because sound_rate divides evenly by fps, so change the two together.
constexpr int sound_rate = 22050;
constexpr int fps = 10;

// A colour of its own for each movie, kept well away from the colour key.
demo_rgb colour_of(const std::string& name)
{
    // FNV-1a over the name's bytes. Unsigned arithmetic wraps by definition, so a name gets the
    // same colour on every run.
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ uint8_t(c)) * 16777619u;
    // Each channel takes a different byte of the hash. Red and green land in 40 to 159 and blue in
    // 40 to 129, so the casts lose nothing.
    return {uint8_t(40 + h % 120), uint8_t(40 + (h >> 8) % 120), uint8_t(40 + (h >> 16) % 90)};
}

demo_canvas movie_frame(demo_font& font, const demo_movie_job& m, int frame, int frames)
{
    const demo_rgb back = colour_of(m.title);
    demo_canvas c(m.width, m.height, back);
    c.frame({0, 0, m.width, m.height}, 2, demo_text_colour);
    const int h = m.height;
    font.draw_centred(c, {0, h / 8, m.width, h / 2}, m.title, std::max(h / 7, 8), demo_text_colour);
    font.draw_centred(c, {0, h / 2, m.width, h * 3 / 4},
                      "frame " + std::to_string(frame + 1) + " / " + std::to_string(frames), std::max(h / 9, 7),
                      demo_text_colour);
    // A bar that fills as the movie runs, and a block that runs along it.
    const demo_box bar{6, h - h / 8 - 4, m.width - 6, h - 4};
    c.frame(bar, 1, demo_dim_text);
    // Multiplying before dividing keeps the integer steps fine, and frame + 1 makes the last frame
    // fill the bar. At 160 pixels and 30 frames the bar is 148 wide: frame 0 fills 4 pixels, frame
    // 29 all 148.
    c.fill({bar.x0, bar.y0, bar.x0 + bar.width() * (frame + 1) / frames, bar.y1}, demo_focus_frame);
    // Divides by frames - 1 so that the last frame reaches the far end; max avoids a division by
    // zero for a single frame. At width 160 run goes from 0 to 144, and the 8 pixel block ends at
    // 156.
    const int run = (m.width - 16) * frame / std::max(frames - 1, 1);
    c.fill({4 + run, h / 2 - 2, 12 + run, h / 2 + 2}, demo_press_frame);
    return c;
}

// Equal-tempered semitones from 440 Hz: n = 12 gives 880, n = -5 about 330. The 12.0 keeps the
// division from truncating.
double pitch_of(int n)
{
    return 440.0 * std::pow(2.0, n / 12.0);
}

} // namespace

std::vector<demo_movie_job> demo_movie_jobs(demo_disc& disc)
{
    std::vector<demo_movie_job> jobs;
    static const char* menu[] = {"mov_fendrel1.1", "mov_fendrel1.2", "mov_goldmask",   "mov_vel.1",
                                 "mov_vel.2",      "mov_vel.3",      "mov_olbarin.1",  "mov_olbarin.2",
                                 "mov_olbarin.3",  "mov_fendrel2.1", "mov_fendrel2.2", "mov_fendrel2.3"};
    for (demo_res res : {demo_res::r640, demo_res::r1024}) {
        const demo_layout& l = demo_layout_for(res);
        const bool large = res == demo_res::r1024;
        for (int n = 0; n < 12; ++n) {
            // Cinepak is slow to encode: two small vel movies carry it, the rest MS Video 1.
            const bool cinepak = !large && (n == 3 || n == 4);
            jobs.push_back({disc.loose_path({demo_lang::none, res}, "gfx/tm01/" + std::string(menu[n]) + ".avi"),
                            menu[n], l.menu_movie_width, l.menu_movie_height, 2,
                            cinepak ? tb_movie_video::cinepak : tb_movie_video::msvideo1,
                            large ? tb_movie_audio::pcm_s16 : tb_movie_audio::pcm_u8, pitch_of(n)});
        }
    }
    static const char* screens[] = {"mov_intro",  "mov_tales",  "mov_resume_english", "mov_resume_german",
                                    "mov_ixtarn", "mov_sulvat", "mov_brennik",        "mov_quasto",
                                    "mov_morvel", "mov_zendri"};
    // Here the size picks a movie directory, not a demo_res. The first entry runs 4 seconds and
    // the others 3; n - 5 lets the pitches start below 440 Hz.
    for (bool large : {false, true})
        for (int n = 0; n < 10; ++n)
            jobs.push_back({disc.movie_path(large ? "res_large" : "res_small", std::string(screens[n]) + ".avi"),
                            screens[n], large ? 320 : 160, large ? 240 : 120, n == 0 ? 4 : 3, tb_movie_video::msvideo1,
                            large ? tb_movie_audio::ima_adpcm : tb_movie_audio::pcm_s16, pitch_of(n - 5)});
    return jobs;
}

bool demo_write_movie(const demo_movie_job& m, demo_font& font, std::string& error)
{
    tb_movie_writer writer;
    const int frames = m.seconds * fps;
    // The loop below reads seconds * sound_rate samples from this buffer, so it must hold at least
    // that many.
    const std::vector<int16_t> sound = demo_beep(sound_rate, 1, m.seconds, 0.3, m.pitch);
    // 22050 / 10 is exactly 2205. A rate with a remainder would lose samples on each frame, and
    // the sound would end before the picture.
    const size_t per_frame = sound_rate / fps;
    bool ok = writer.open(m.path, m.width, m.height, fps, m.video, m.audio, sound_rate, 1);
    // The first failure ends the loop, and a failed open skips it, leaving the writer's error to
    // be reported below.
    for (int f = 0; ok && f < frames; ++f) {
        const demo_canvas picture = movie_frame(font, m, f, frames);
        ok =
            writer.add_frame(picture.rgb().data()) && writer.add_audio(sound.data() + size_t(f) * per_frame, per_frame);
    }
    if (ok && writer.close())
        return true;
    error = m.path + ": " + writer.error();
    return false;
}

bool demo_make_sounds(demo_disc& disc, std::string& error)
{
    disc.add({demo_lang::none, demo_res::none}, "sfx/ambient.wav",
             demo_encode_wave(demo_ambient(sound_rate, 1, 4, 220), sound_rate, 1, 16));

    const std::string path = disc.loose_path({demo_lang::german, demo_res::none}, "sfx/ambient.wav");
    const std::vector<int16_t> german = demo_ambient(sound_rate, 2, 4, 196);
    tb_movie_writer writer;
    // A sound without a picture, so width, height and frame rate are 0. The samples are
    // interleaved stereo and add_audio counts one per channel pair, hence size() / 2.
    if (!writer.open(path, 0, 0, 0, tb_movie_video::none, tb_movie_audio::ima_adpcm, sound_rate, 2) ||
        !writer.add_audio(german.data(), german.size() / 2) || !writer.close()) {
        error = path + ": " + writer.error();
        return false;
    }
    return true;
}
