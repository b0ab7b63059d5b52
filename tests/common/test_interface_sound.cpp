// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_path.h"
#include "interface/tb_interface_windows.h"
#include "sound/tb_sfx_server_dsound.h"
#include "sound/tb_sfx_server_null.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_sounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The interface in a fresh working directory, windowed, with the audio driver a test names.
class interface_sound : public ::testing::Test {
protected:
    interface_sound()
    {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    ~interface_sound() override { std::filesystem::current_path(old_dir_); }
    std::unique_ptr<tb_interface_windows> open()
    {
        interface_settings settings;
        settings.fullscreen = false;
        settings.title = "sound";
        auto made = std::make_unique<tb_interface_windows>(settings);
        EXPECT_TRUE(made->is_ok());
        return made;
    }

    temp_dir dir_;
    std::filesystem::path old_dir_;
};

// With an output the interface plays through the sound device, and pausing the program
// suspends the playing sounds until it resumes.
TEST_F(interface_sound, plays_through_the_device_and_pauses_with_the_program)
{
    scoped_env driver("SDL_AUDIODRIVER", "dummy");
    auto face = open();
    auto* server = dynamic_cast<tb_sfx_server_dsound*>(face->sfx());
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->is_valid());
    test_sounds::pcm format{22050, 1, 16};
    dir_.write("sfx/loop.wav", test_sounds::wave(format, test_sounds::tone(format, 500, 8000, 22050)));
    face->add_path_loader(dir_.file("sfx") + "/");
    auto clip = face->sfx()->create_clip(face->filesystem().open("loop.wav"));
    clip->set_loop(true);
    ASSERT_TRUE(clip->play(0));
    face->set_paused(true);
    EXPECT_FALSE(clip->is_playing());
    face->set_paused(false);
    EXPECT_TRUE(clip->is_playing());
    clip.reset();
}

// Without a sound output the program runs silently on the null server, and the log says why.
TEST_F(interface_sound, falls_back_to_silence_without_an_output)
{
    scoped_env driver("SDL_AUDIODRIVER", "no_such_driver");
    auto face = open();
    EXPECT_NE(dynamic_cast<tb_sfx_server_null*>(face->sfx()), nullptr);
    // What its movies tell the log: the sound system's reason, which names the driver.
    const std::string reason = face->sfx()->silence_reason();
    EXPECT_EQ(reason.rfind("no sound device: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("no_such_driver"), std::string::npos) << reason;
    auto clip = face->sfx()->create_clip(face->filesystem().open("any.wav"));
    EXPECT_TRUE(clip->play(0));
    clip.reset();
    face.reset();
    std::string log = dir_.read("log.txt");
    size_t device = log.find("LOG_ERROR: tb_sfx_server_dsound, DirectSoundCreate, DSERR_NODRIVER");
    size_t server = log.find("LOG_ERROR: tb_interface_windows, new tb_sfx_server_dsound - FILE:");
    EXPECT_NE(device, std::string::npos);
    EXPECT_NE(server, std::string::npos);
    EXPECT_LT(device, server);
    EXPECT_EQ(log.find("Fatal-error"), std::string::npos);
    // The silent server is made without a line of its own, and nothing after it fails.
    std::vector<std::string> errors;
    const std::string tag = "LOG_ERROR: ";
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1))
        errors.push_back(log.substr(at + tag.size(), log.find(" - FILE:", at) - at - tag.size()));
    EXPECT_EQ(errors, (std::vector<std::string>{"tb_sfx_server_dsound, DirectSoundCreate, DSERR_NODRIVER",
                                                "tb_interface_windows, new tb_sfx_server_dsound"}));
}

} // namespace
