// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tb_fileloader_path.h"
#include "files/tb_filesystem.h"
#include "sound/tb_sfx_server_dsound.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_sounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_sounds::pcm;

const uint32_t rate = 48000;

// A sound server on an offline mixer, in a fresh working directory (so each test sees only its
// own log.txt) whose "sfx" folder is the file source.
class sfx_dsound : public ::testing::Test {
protected:
    sfx_dsound()
    {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        std::filesystem::create_directories(dir_.file("sfx"));
        loader_ = std::make_unique<tb_fileloader_path>(dir_.file("sfx") + "/");
        files_.add_loader(loader_.get());
        tb_sound_device_settings settings;
        settings.offline_rate = rate;
        server_ = std::make_unique<tb_sfx_server_dsound>(nullptr, settings);
    }
    ~sfx_dsound() override
    {
        server_.reset();
        files_.remove_loader(loader_.get());
        std::filesystem::current_path(old_dir_);
    }

    tb_file* put(const std::string& name, const std::string& bytes)
    {
        dir_.write("sfx/" + name, bytes);
        return files_.open(name);
    }
    std::unique_ptr<tb_avclip_sfx> clip_of(const std::string& name, const pcm& format, const std::string& samples)
    {
        return server_->create_clip(put(name, test_sounds::wave(format, samples)));
    }
    std::vector<int16_t> render(uint32_t frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        server_->DS()->mixer().render(out.data(), frames);
        return out;
    }
    uint32_t position(tb_avclip_sfx& clip)
    {
        uint32_t at = 0;
        EXPECT_EQ(static_cast<tb_avclip_sfx_dsound&>(clip).buffer()->get_current_position(&at, nullptr), DS_OK);
        return at;
    }
    size_t memory() { return server_->DS()->mixer().sample_memory(); }
    std::string log() const { return dir_.read("log.txt"); }
    size_t log_count(const std::string& text) const
    {
        std::string all = log();
        size_t count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    temp_dir dir_;
    std::filesystem::path old_dir_;
    tb_filesystem files_;
    std::unique_ptr<tb_fileloader_path> loader_;
    std::unique_ptr<tb_sfx_server_dsound> server_;
};

// Start times are in seconds of the sound: play (1.5) on 22050 Hz 16-bit stereo lands on byte
// 132300 and what is heard is the second half; -1 continues where stop left off; 0 restarts.
TEST_F(sfx_dsound, play_moves_to_its_start_time)
{
    pcm format{22050, 2, 16};
    std::string samples = test_sounds::tone(format, 500, 10000, 33075) + test_sounds::tone(format, 1500, 10000, 33075);
    auto clip = clip_of("two.wav", format, samples);

    ASSERT_TRUE(clip->play(1.5f));
    EXPECT_EQ(position(*clip), 132300u);
    EXPECT_NEAR(test_sounds::frequency(render(4800), rate), 1500, 3);
    clip->stop();
    uint32_t stopped = position(*clip);
    EXPECT_EQ(stopped, 132300u + 2205 * 4) << "0.1 s later";
    EXPECT_EQ(test_sounds::peak(render(4800)), 0);
    ASSERT_TRUE(clip->play(-1.0f));
    EXPECT_EQ(position(*clip), stopped);
    ASSERT_TRUE(clip->play(0.0f));
    EXPECT_EQ(position(*clip), 0u);
    EXPECT_NEAR(test_sounds::frequency(render(4800), rate), 500, 2);

    // A clone plays the same sound, so its start times count in the same bytes.
    auto clone = clip->clone();
    clip->stop();
    ASSERT_TRUE(clone->play(1.5f));
    EXPECT_EQ(position(*clone), 132300u);

    // Past the end the position cannot be set; the clip plays on from where it is.
    EXPECT_TRUE(clone->play(10.0f));
    EXPECT_EQ(position(*clone), 132300u);
    EXPECT_EQ(log_count("LOG_WARNING: tb_avclip_sfx_dsound, dsb->SetCurrentPosition, DSERR_INVALIDPARAM"), 1u);
}

// set_loop on a playing clip takes effect at once: it keeps playing past its end, and stops at
// its end again once the loop is cleared.
TEST_F(sfx_dsound, set_loop_takes_effect_at_once)
{
    pcm format{22050, 1, 8};
    auto clip = clip_of("short.wav", format, test_sounds::tone(format, 1000, 12000, 2205));
    ASSERT_TRUE(clip->play(0));
    clip->set_loop(true);
    EXPECT_TRUE(clip->is_playing());
    std::vector<int16_t> out = render(rate / 2);
    EXPECT_TRUE(clip->is_playing());
    EXPECT_GT(test_sounds::peak(out, 0, rate / 2 - 2400), 10000) << "still sounding after five lengths";
    EXPECT_NEAR(test_sounds::frequency(out, rate), 1000, 2);
    clip->set_loop(true);
    EXPECT_TRUE(clip->is_playing());
    clip->set_loop(false);
    render(4800);
    EXPECT_FALSE(clip->is_playing());
    EXPECT_EQ(test_sounds::peak(render(4800)), 0);
}

// Clones share the first clip's samples: no second copy, the same sound from each. A clone of a
// clone duplicates the first clip. When the master goes, its first clone takes over the others
// and all keep playing.
TEST_F(sfx_dsound, clones_share_samples_and_outlive_their_master)
{
    pcm format{22050, 1, 16};
    auto master = clip_of("level.wav", format, test_sounds::level(format, 1000, 22050));
    auto first = master->clone();
    auto second = first->clone();
    auto third = master->clone();
    auto& m = static_cast<tb_avclip_sfx_dsound&>(*master);
    auto& a = static_cast<tb_avclip_sfx_dsound&>(*first);
    auto& b = static_cast<tb_avclip_sfx_dsound&>(*second);
    auto& c = static_cast<tb_avclip_sfx_dsound&>(*third);
    EXPECT_EQ(b.master(), &m);
    EXPECT_EQ(m.clones(), (std::vector<tb_avclip_sfx_dsound*>{&a, &b, &c}));

    ASSERT_TRUE(first->play(0));
    EXPECT_TRUE(master->is_loaded()) << "the clone loads its master";
    EXPECT_FALSE(master->is_playing());
    size_t one_sound = memory();
    int16_t one = render(100)[0];
    EXPECT_NEAR(one, 1000, 5);
    ASSERT_TRUE(second->play(0));
    ASSERT_TRUE(third->play(0));
    EXPECT_EQ(memory(), one_sound);
    EXPECT_NEAR(render(100)[0], 3 * one, 3);

    master.reset();
    EXPECT_EQ(a.master(), nullptr);
    EXPECT_EQ(b.master(), &a);
    EXPECT_EQ(c.master(), &a);
    EXPECT_EQ(a.clones(), (std::vector<tb_avclip_sfx_dsound*>{&b, &c}));
    EXPECT_TRUE(first->is_playing() && second->is_playing() && third->is_playing());
    EXPECT_NEAR(render(100)[0], 3 * one, 3);
    EXPECT_EQ(memory(), one_sound);

    first.reset();
    EXPECT_EQ(b.master(), nullptr);
    EXPECT_EQ(c.master(), &b);
    EXPECT_NEAR(render(100)[0], 2 * one, 2);
    EXPECT_EQ(log(), "") << "nothing went wrong";
}

// Suspensions nest: only the end of the outermost resumes, and only what played at the first.
// A play while suspended starts at resume; a stop while suspended cancels that.
TEST_F(sfx_dsound, nested_suspensions_resume_at_the_outermost_end)
{
    pcm format{22050, 1, 16};
    auto clip = clip_of("level.wav", format, test_sounds::level(format, 1000, 22050));
    ASSERT_TRUE(clip->play(0));
    render(4800);
    uint32_t paused_at = 0;
    {
        server_->suspend_clips(true);
        server_->suspend_clips(true);
        paused_at = position(*clip);
        server_->suspend_clips(false);
        EXPECT_TRUE(clip->is_suspended());
        EXPECT_FALSE(clip->is_playing());
        EXPECT_EQ(test_sounds::peak(render(4800)), 0);
        server_->suspend_clips(false);
        EXPECT_FALSE(clip->is_suspended());
        EXPECT_TRUE(clip->is_playing());
        EXPECT_EQ(position(*clip), paused_at) << "resumes where it was paused";
        EXPECT_GT(test_sounds::peak(render(480)), 900);
    }

    const struct {
        const char* what;
        bool play_before, play_while, stop_while, playing_after;
    } cases[] = {
        {"stopped before the first suspension", false, false, false, false},
        {"play while suspended", false, true, false, true},
        {"play, then stop while suspended", false, true, true, false},
        {"stop while suspended", true, false, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        clip->stop();
        if (k.play_before) {
            ASSERT_TRUE(clip->play(0));
        }
        clip->suspend(true);
        if (k.play_while) {
            EXPECT_FALSE(clip->play(0));
        }
        if (k.stop_while)
            clip->stop();
        EXPECT_FALSE(clip->is_playing());
        clip->suspend(false);
        EXPECT_EQ(clip->is_playing(), k.playing_after);
        clip->suspend(false); // more resumes than suspensions do nothing
        EXPECT_EQ(clip->is_playing(), k.playing_after);
    }
}

// A file that cannot be read marks the file missing (the engine then asks for the disc); once it
// is back, the next play loads and plays it.
TEST_F(sfx_dsound, missing_file_is_marked_and_plays_once_back)
{
    pcm format{22050, 1, 8};
    tb_file* file = files_.open("late.wav");
    auto clip = server_->create_clip(file);
    EXPECT_FALSE(clip->play(0));
    EXPECT_FALSE(clip->is_loaded());
    EXPECT_TRUE(file->is_missing());
    EXPECT_TRUE(files_.has_missing());
    EXPECT_EQ(log_count("LOG_WARNING: tb_avclip_sfx_dsound, file.Read, late.wav - FILE:"), 1u);

    put("late.wav", test_sounds::wave(format, test_sounds::tone(format, 1000, 12000, 22050)));
    EXPECT_FALSE(files_.has_missing());
    ASSERT_TRUE(clip->play(0));
    EXPECT_TRUE(clip->is_loaded());
    EXPECT_NEAR(test_sounds::frequency(render(4800), rate), 1000, 2);
}

// A WAVE file the clip cannot play leaves it silent with the warning that says why, again on
// every play.
TEST_F(sfx_dsound, unplayable_sound_stays_silent_and_says_why)
{
    pcm mono16{22050, 1, 16};
    pcm bits24{22050, 1, 24};
    const struct {
        const char* what;
        std::string file;
        const char* warning;
    } cases[] = {
        {"an empty data chunk", test_sounds::wave(mono16, ""),
         "tb_avclip_sfx_dsound, server.DS()->CreateSoundBuffer, DSERR_INVALIDPARAM"},
        {"not a WAVE file", "RIFF....AVI LIST", "tb_avclip_sfx_dsound, res_sound.IsValid, "},
        {"24-bit samples", test_sounds::wave(bits24, std::string(300, '\x10')),
         "tb_avclip_sfx_dsound, server.DS()->CreateSoundBuffer, DSERR_BADFORMAT"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = server_->create_clip(put("bad" + std::to_string(index++) + ".wav", c.file));
        size_t before = log_count(c.warning);
        EXPECT_FALSE(clip->play(0));
        EXPECT_FALSE(clip->play(0));
        EXPECT_FALSE(clip->is_playing());
        EXPECT_EQ(log_count(c.warning), before + 2);
        EXPECT_EQ(test_sounds::peak(render(480)), 0);
    }
    EXPECT_FALSE(files_.has_missing()) << "a bad file is no missing file";
}

// unload gives the buffer up and the next play reads the file again; so does a lost buffer,
// for the master and for the clones, whose duplicates are made again.
TEST_F(sfx_dsound, unloaded_or_lost_sounds_load_again_from_the_file)
{
    pcm format{22050, 1, 16};
    auto master = clip_of("level.wav", format, test_sounds::level(format, 1000, 22050));
    ASSERT_TRUE(master->play(0));
    master->unload();
    EXPECT_FALSE(master->is_loaded());
    EXPECT_FALSE(master->is_playing());
    EXPECT_EQ(test_sounds::peak(render(480)), 0);
    put("level.wav", test_sounds::wave(format, test_sounds::level(format, 2000, 22050)));
    ASSERT_TRUE(master->play(0));
    EXPECT_NEAR(render(480)[0], 2000, 10);

    auto clone = master->clone();
    ASSERT_TRUE(clone->play(0));
    server_->DS()->mixer().lose_sounds();
    EXPECT_FALSE(master->is_loaded());
    EXPECT_FALSE(clone->is_loaded());
    EXPECT_FALSE(clone->is_playing());
    put("level.wav", test_sounds::wave(format, test_sounds::level(format, 3000, 22050)));
    ASSERT_TRUE(clone->play(0));
    EXPECT_TRUE(master->is_loaded());
    EXPECT_NEAR(render(480)[0], 3000, 15);
    ASSERT_TRUE(master->play(0));
    EXPECT_NEAR(render(480)[0], 6000, 30);
}

// The server only lists its clips; their owners end them, masters and clones in any order.
TEST_F(sfx_dsound, the_server_lists_the_clips_their_owners_keep)
{
    pcm format{22050, 1, 8};
    auto master = clip_of("tone.wav", format, test_sounds::tone(format, 1000, 12000, 2205));
    auto clone = master->clone();
    ASSERT_TRUE(clone->play(0));
    auto kept = server_->create_clip(files_.open("tone.wav"));
    EXPECT_EQ(server_->clips().size(), 3u);
    kept.reset();
    EXPECT_EQ(server_->clips(), (std::vector<tb_avclip*>{master.get(), clone.get()}));
    master.reset();
    EXPECT_EQ(server_->clips(), (std::vector<tb_avclip*>{clone.get()}));
    EXPECT_TRUE(clone->is_playing());
    clone.reset();
    EXPECT_TRUE(server_->clips().empty());
    server_.reset(); // the sanitizer build reports a clip that is not deleted
}

// A clip still there when its server goes is a bug: builds with assertions stop on it; the
// others say so, stop it and cut it loose, so that its own end later touches nothing.
TEST_F(sfx_dsound, a_clip_left_at_teardown_is_caught)
{
    pcm format{22050, 1, 8};
    auto master = clip_of("tone.wav", format, test_sounds::tone(format, 1000, 12000, 22050));
    auto clone = master->clone();
    ASSERT_TRUE(master->play(0));
    ASSERT_TRUE(clone->play(0));
#ifdef NDEBUG
    server_.reset();
    EXPECT_FALSE(master->has_server());
    EXPECT_FALSE(clone->has_server());
    EXPECT_FALSE(master->is_playing());
    master.reset(); // the sanitizer build reports any use of the server that is gone
    clone.reset();
    EXPECT_NE(log().find("LOG_ERROR: tb_server_av, 2 clips outlive their server - FILE:"), std::string::npos) << log();
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(server_.reset(), "a clip outlives its server");
#endif
}

TEST(sfx_server_dsound, without_output_it_is_invalid_and_logs_why)
{
    temp_dir dir;
    auto old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        scoped_env driver("SDL_AUDIODRIVER", "no_such_driver");
        tb_sfx_server_dsound server(nullptr);
        EXPECT_FALSE(server.is_valid());
    }
    EXPECT_NE(dir.read("log.txt").find("LOG_ERROR: tb_sfx_server_dsound, DirectSoundCreate, DSERR_NODRIVER - FILE:"),
              std::string::npos);
    std::filesystem::current_path(old_dir);
}

} // namespace
