// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "platform/system/tb_clock.h"
#include "sound/tb_sfx_server_dsound.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_sounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The real sound server on SDL's disk output, which writes what it would play to a file at the
// pace of a sound card: a sound played through the server is in that file, at its own pitch and
// for its own length.
TEST(sound_disk_output, a_played_sound_is_in_what_the_output_wrote)
{
    temp_dir dir;
    auto old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string written = dir.file("output.raw");
    std::optional<scoped_env> driver(std::in_place, "SDL_AUDIODRIVER", "disk");
    std::optional<scoped_env> file(std::in_place, "SDL_DISKAUDIOFILE", written);

    test_sounds::pcm format{22050, 1, 8};
    dir.write("sfx/tone.wav", test_sounds::wave(format, test_sounds::tone(format, 1000, 16000, 6615)));
    tb_fileloader_path loader(dir.file("sfx") + "/");
    tb_filesystem files;
    files.add_loader(&loader);
    uint32_t rate = 0;
    {
        tb_sfx_server_dsound server(nullptr);
        ASSERT_TRUE(server.is_valid());
        EXPECT_FALSE(server.DS()->is_offline());
        rate = server.DS()->mixer().rate();
        auto clip = server.create_clip(files.open("tone.wav"));
        tb_clock_sleep(50);
        ASSERT_TRUE(clip->play(0));
        // The sound lasts 0.3 s; the output runs on a little after it.
        for (int waited = 0; waited < 2000 && clip->is_playing(); waited += 10)
            tb_clock_sleep(10);
        EXPECT_FALSE(clip->is_playing());
        tb_clock_sleep(100);
    }
    files.remove_loader(&loader);
    file.reset();
    driver.reset();

    std::string raw = dir.read("output.raw");
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    size_t first = out.size() / 2, last = 0;
    for (size_t i = 0; i < out.size() / 2; ++i)
        if (std::abs(out[2 * i]) > 2000) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, last) << "the tone is not in the output";
    EXPECT_NEAR(double(last - first), 0.3 * rate, 0.01 * rate);
    EXPECT_NEAR(test_sounds::frequency(out, rate, 0, first, last - first), 1000, 2);
    EXPECT_NEAR(test_sounds::frequency(out, rate, 1, first, last - first), 1000, 2);
    EXPECT_GT(test_sounds::peak(out, 1, first, last - first), 15000);
    EXPECT_EQ(test_sounds::peak(out, 0, last + 10), 0) << "silence after the sound";
    std::filesystem::current_path(old_dir);
}

} // namespace
