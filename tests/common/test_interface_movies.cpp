// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's video servers: made as the settings ask, chosen by the movie's extension, and
// paused with the program.
#include "interface/tb_interface_windows.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_movies.h"
#include "video/tb_server_av_video_dshow.h"
#include "video/tb_server_av_video_qt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Builds a windowed interface in a fresh temporary directory and looks at the movie clips it hands
// out. The constructor makes that directory current before open() runs, and the destructor goes
// back to the old one. One test reads each clip's class to learn which server made it, with the
// quicktime setting on and off. The other starts a movie on both servers and watches them stop and
// go on with set_paused.
class interface_movies : public ::testing::Test {
protected:
    interface_movies()
    {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    // The body runs before the members are destroyed, so the process has left the directory by the
    // time dir_ goes.
    ~interface_movies() override { std::filesystem::current_path(old_dir_); }
    std::unique_ptr<tb_interface_windows> open(bool quicktime, bool directshow)
    {
        interface_settings settings;
        settings.fullscreen = false;
        settings.use_quicktime = quicktime;
        settings.use_directshow = directshow;
        settings.title = "movies";
        auto made = std::make_unique<tb_interface_windows>(settings);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(made->is_ok());
        return made;
    }

    temp_dir dir_;
    std::filesystem::path old_dir_;
};

enum class kind { none, directshow, quicktime };

// A dynamic_cast of a null pointer gives null, so none stands for "no clip" as well as for a clip
// of another class.
kind kind_of(tb_avclip_video* clip)
{
    if (dynamic_cast<tb_avclip_video_qt*>(clip))
        return kind::quicktime;
    if (dynamic_cast<tb_avclip_video_dshow*>(clip))
        return kind::directshow;
    return kind::none;
}

TEST_F(interface_movies, the_extension_chooses_the_server)
{
    struct row {
        const char* name;
        kind with_quicktime;
        kind without;
    };
    // The last extension counts, in either case: menu.mov.avi is an avi, and the dot in a.b/menu
    // belongs to the directory. With quicktime off, a mov gets no clip and does not fall back to
    // directshow.
    const row rows[] = {
        {"intro.avi", kind::directshow, kind::directshow},
        {"menu.mov", kind::quicktime, kind::none},
        {"MENU.MOV", kind::quicktime, kind::none},
        {"menu.Mov", kind::quicktime, kind::none},
        {"menu.mov.avi", kind::directshow, kind::directshow},
        {"a.b/menu", kind::directshow, kind::directshow},
        {"movie", kind::directshow, kind::directshow},
    };
    for (bool quicktime : {true, false}) {
        auto face = open(quicktime, true);
        EXPECT_EQ(face->quicktime() != nullptr, quicktime);
        ASSERT_NE(face->directshow(), nullptr);
        for (const row& r : rows) {
            std::unique_ptr<tb_avclip_video> clip = face->create_movie(face->filesystem().open(r.name));
            EXPECT_EQ(kind_of(clip.get()), quicktime ? r.with_quicktime : r.without) << r.name;
        }
    }
    auto no_video = open(false, false);
    EXPECT_EQ(no_video->create_movie(no_video->filesystem().open("intro.avi")), nullptr);
}

TEST_F(interface_movies, pausing_the_program_pauses_its_movies)
{
    test_movie m;
    m.frames = 20;
    std::filesystem::create_directories(dir_.file("movies"));
    ASSERT_TRUE(write_test_movie(dir_.file("movies/intro.avi"), m));
    ASSERT_TRUE(write_test_movie(dir_.file("movies/menu.mov"), m));
    auto face = open(true, true);
    face->add_path_loader(dir_.file("movies") + "/");
    // Declared after face, so both clips are destroyed before the interface that made them.
    std::unique_ptr<tb_avclip_video> avi = face->create_movie(face->filesystem().open("intro.avi"));
    std::unique_ptr<tb_avclip_video> mov = face->create_movie(face->filesystem().open("menu.mov"));
    // Both must be playing first, or the checks after the pause would pass without proving
    // anything.
    for (auto* clip : {avi.get(), mov.get()}) {
        ASSERT_TRUE(clip && clip->is_valid());
        ASSERT_TRUE(clip->play(0));
    }
    face->set_paused(true);
    EXPECT_FALSE(avi->is_playing());
    EXPECT_FALSE(mov->is_playing());
    face->set_paused(false);
    // Nothing calls play() again, so the resume alone has to set the clips going.
    EXPECT_TRUE(avi->is_playing());
    EXPECT_TRUE(mov->is_playing());
}

} // namespace
