// SPDX-License-Identifier: GPL-3.0-or-later
// What the real player plays, heard through SDL's disk audio driver: the intro movie's sound
// track, a quiet stretch of the intro, then the main menu's looping ambient sound.
#include "platform/system/tb_registry.h"
#include "tests/support/child_process.h"
#include "tests/support/pulse_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/tools/demo_disc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The device's format: 48000 Hz, 16-bit stereo.
constexpr double frame_rate = 48000;

int peak_between(const std::vector<int16_t>& stereo, double from_s, double to_s)
{
    const size_t first = size_t(from_s * frame_rate) * 2, last = std::min(stereo.size(), size_t(to_s * frame_rate) * 2);
    int peak = 0;
    for (size_t i = first; i < last; ++i)
        peak = std::max(peak, std::abs(int(stereo[i])));
    return peak;
}

// The first time, in seconds, at which a sample is louder than the level; -1 if none is.
double first_louder_than(const std::vector<int16_t>& stereo, int level)
{
    for (size_t i = 0; i < stereo.size(); ++i)
        if (std::abs(int(stereo[i])) > level)
            return double(i / 2) / frame_rate;
    return -1;
}

// The registry of a run on the shared demo disc, in the test's folder.
void write_disc_registry(temp_dir& dir, const std::string& disc)
{
    scoped_env store("BRIMDISC_REGISTRY", dir.file("brimdisc.reg"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_none", disc + "/lang_none/"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_lang_specific", disc + "/lang_english/"));
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "data_movie", disc + "/movies/"));
}

// Runs the real player on the disc set up in dir, with these sound settings, for ms
// milliseconds; it must not end by itself before, and is ended then.
void run_player_for(const temp_dir& dir, const std::vector<std::string>& sound, int ms)
{
    child_options options;
    options.set_env = {"BRIMDISC_REGISTRY=" + dir.file("brimdisc.reg"), "XDG_RUNTIME_DIR=" + dir.path(),
                       "SDL_VIDEODRIVER=dummy"};
    options.set_env.insert(options.set_env.end(), sound.begin(), sound.end());
    options.working_dir = dir.path();
    options.output_file = dir.file("player.out");
    child_process player(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, options);
    ASSERT_TRUE(player.started());
    int code = 0;
    EXPECT_FALSE(player.wait(ms, code)) << "ended early with " << code << ": " << dir.read("log.txt");
}

TEST(player_sound, the_intro_and_then_the_menus_ambient_sound_are_heard)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    temp_dir dir;
    write_disc_registry(dir, disc);
    // The intro runs 4 s; the player keeps running in the menu until it is ended.
    run_player_for(dir, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir.file("heard.raw")}, 9000);
    const std::string bytes = dir.read("heard.raw");
    std::vector<int16_t> heard(bytes.size() / 2);
    std::copy_n(bytes.data(), heard.size() * 2, reinterpret_cast<char*>(heard.data()));

    // Building the screens takes a moment before the intro starts, so times count from its tone.
    const double end = double(heard.size() / 2) / frame_rate;
    const double intro = first_louder_than(heard, 3000);
    ASSERT_GE(intro, 0) << "the intro's tone is not heard";
    ASSERT_GT(end, intro + 5.0) << "too little sound was written";
    EXPECT_LT(peak_between(heard, intro + 0.6, intro + 3.2), 300) << "the intro is quiet after its tone";
    EXPECT_GT(peak_between(heard, end - 1.0, end), 1500) << "the menu's ambient sound";
    EXPECT_EQ(dir.read("log.txt").find("LOG_WARNING"), std::string::npos) << dir.read("log.txt");
}

// Waits up to timeout_ms for the condition, looking every 50 ms.
template <typename Condition> bool wait_until(int timeout_ms, Condition condition)
{
    for (int waited = 0; !condition(); waited += 50) {
        if (waited >= timeout_ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The loudest half second of a recording is this loud: the menu's ambient sound is heard.
bool ambient_heard(const std::string& file)
{
    const std::vector<int16_t> heard = read_recording(file);
    const double length = double(heard.size() / 2) / frame_rate;
    for (double from = 0; from + 0.5 <= length; from += 0.25)
        if (peak_between(heard, from, from + 0.5) > 1500)
            return true;
    return false;
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A real sound server, recorded: it is killed while the main menu's ambient sound plays and
// started again. The output notices the loss, opens again on the new server while the menu goes
// on, and the log says both once.
TEST(player_sound, the_sound_comes_back_when_the_sound_server_starts_again)
{
    if (const std::string missing = pulse_server::missing_program(); !missing.empty())
        GTEST_SKIP() << "needs the PulseAudio server's programs (pulseaudio, pulseaudio-utils); " << missing
                     << " is not installed";
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    temp_dir dir;
    write_disc_registry(dir, disc);
    pulse_server server(dir.path());
    ASSERT_TRUE(server.start()) << dir.read("server.log");
    ASSERT_TRUE(server.record(dir.file("before.raw")));
    child_options options;
    options.set_env = server.client_env();
    options.set_env.push_back("BRIMDISC_REGISTRY=" + dir.file("brimdisc.reg"));
    options.set_env.push_back("SDL_VIDEODRIVER=dummy");
    options.working_dir = dir.path();
    options.output_file = dir.file("player.out");
    child_process player(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, options);
    ASSERT_TRUE(player.started());
    // The intro runs 4 s, its sound is quiet after its first half second; the menu's is not.
    ASSERT_TRUE(wait_until(12000,
                           [&] {
                               const std::vector<int16_t> heard = read_recording(dir.file("before.raw"));
                               const double intro = first_louder_than(heard, 3000);
                               const double length = double(heard.size() / 2) / frame_rate;
                               return intro >= 0 && length > intro + 4.5 &&
                                      peak_between(heard, intro + 4.0, length) > 1500;
                           }))
        << "the menu's ambient sound is not heard\n"
        << dir.read("log.txt");

    server.kill();
    const std::string lost = "The sound output lost its device";
    EXPECT_TRUE(wait_until(3000, [&] { return dir.read("log.txt").find(lost) != std::string::npos; }))
        << dir.read("log.txt");
    ASSERT_TRUE(server.start()) << dir.read("server.log");
    ASSERT_TRUE(server.record(dir.file("after.raw")));
    const std::string back = "The sound output has its device again";
    EXPECT_TRUE(wait_until(5000, [&] { return dir.read("log.txt").find(back) != std::string::npos; }))
        << dir.read("log.txt");
    EXPECT_TRUE(wait_until(5000, [&] { return ambient_heard(dir.file("after.raw")); }))
        << "no sound after the server started again";
    EXPECT_TRUE(player.running());
    EXPECT_TRUE(player.signal(SIGTERM));
    int code = -1;
    EXPECT_TRUE(player.wait(5000, code));
    EXPECT_EQ(code, 0);
    const std::string log = dir.read("log.txt");
    EXPECT_EQ(count_of(log, lost), 1u) << log;
    EXPECT_EQ(count_of(log, back), 1u) << log;
}

// With no sound device the player runs silently, and its log says once why the movies have no
// sound, with the sound system's own reason (which names the driver it could not use).
TEST(player_sound, without_a_sound_device_the_log_tells_why_once)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    temp_dir dir;
    write_disc_registry(dir, disc);
    // Through the intro into the main menu, whose movies are made with the screens.
    run_player_for(dir, {"SDL_AUDIODRIVER=no_such_driver"}, 6000);
    const std::string log = dir.read("log.txt");
    std::vector<std::string> silent_movies;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("amstream->AddMediaStream") != std::string::npos)
            silent_movies.push_back(line);
    ASSERT_EQ(silent_movies.size(), 1u) << log;
    EXPECT_NE(silent_movies[0].find("LOG_WARNING: tb_avclip_video_dshow, amstream->AddMediaStream, "),
              std::string::npos);
    EXPECT_NE(silent_movies[0].find("no_such_driver"), std::string::npos) << silent_movies[0];
    EXPECT_NE(log.find("LOG_ERROR: tb_sfx_server_dsound, DirectSoundCreate, DSERR_NODRIVER"), std::string::npos);
    EXPECT_EQ(log.find("Fatal-error"), std::string::npos) << log;
}

} // namespace
