// SPDX-License-Identifier: GPL-3.0-or-later
// A disc that is not in place when the player starts, and one with a damaged archive entry: the
// warning asks for the disc and waits (it does not hang), a disc put in later is used with its
// archives, the pointer is where the person left it, and Escape ends the program.
#include "files/tb_fileloader_pack.h"
#include "tests/e2e/player_walk.h"
#include "tests/support/damaged_entries.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr uint32_t magenta = 0xFF00FF;
// The hand's cell in the cursor sheet, and where it is drawn from the pointer.
constexpr int hand_cell = 32;
constexpr int hand_dx = -3;
constexpr int hand_dy = -2;

class disc_trouble : public player_walk {
protected:
    // The share of the hand's pixels that the frame shows with the hand's tip at p, the best of
    // its ten frames (the hand taps its finger over a button).
    double hand_at(const x_frame& f, screen_point p)
    {
        const disc_picture& sheet = picture("gfx/cursors.bmp");
        double best = 0;
        for (int cell = 0; cell < 10; ++cell) {
            int counted = 0, same = 0;
            for (int y = 0; y < hand_cell; ++y)
                for (int x = 0; x < hand_cell; ++x) {
                    const uint32_t want = sheet.at(cell * hand_cell + x, y);
                    const int sx = p.x + hand_dx + x, sy = p.y + hand_dy + y;
                    if (want == magenta || sx < 0 || sy < 0 || sx >= f.width || sy >= f.height)
                        continue;
                    ++counted;
                    same += f.at(sx, sy) == want;
                }
            if (counted > 0)
                best = std::max(best, double(same) / counted);
        }
        return best;
    }
};

// The disc goes in while the warning asks for it. Its config.ini files and pictures are partly
// in .pak archives, which the player had found no trace of at its start.
TEST_F(disc_trouble, a_disc_put_in_after_the_start_is_used_and_the_hand_is_where_the_pointer_is)
{
    const std::string disc = dir_.file("disc");
    const std::string away = disc + ".away";
    ASSERT_TRUE(copy_shared_disc(away));
    start_player(640, 480, disc, away);
    picture("gfx/cursors.bmp");
    ASSERT_TRUE(wait_until(shows_warning)) << log_text();

    // The pointer is moved while the warning is up, then left alone.
    const screen_point still = {width_ / 2 + 40, height_ / 2 + 50};
    x_->move(still.x, still.y);
    pointer_ = still;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(wait_until(shows_warning)) << "the move ended the warning";
    std::filesystem::rename(away, disc);

    // The intro movie runs to its end by itself; then the main menu. (Its very first frame may
    // still show the hand where the cursor was last updated, before the menu's first update.)
    std::optional<int> first;
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return (first = menu_position(f)).has_value(); }, 20000))
        << "the player did not carry on; log: " << log_text();
    long super_width = width_;
    ASSERT_TRUE(config("tm01").get_int("super_width", super_width));
    const int centred = -int((super_width - width_) / 2);
    EXPECT_EQ(*first, centred);

    // Shortly after, and a while later: the hand is at the pointer, and nothing scrolls, as the
    // pointer is in the middle, away from the edges.
    for (int wait_ms : {500, 1500}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }));
        EXPECT_EQ(menu_position(frame_), centred) << "the menu scrolled by itself";
        EXPECT_GT(hand_at(frame_, still), 0.9) << "no hand at the pointer";
        EXPECT_LT(hand_at(frame_, {0, 0}), 0.5) << "the hand is at the top-left corner";
    }
}

// The store's prefixes lead into a cue sheet whose .bin is a pipe: the player does not wait for
// the pipe's other end; it shows the warning, and Escape ends it.
TEST_F(disc_trouble, a_store_that_leads_into_a_sheet_of_a_pipe_gets_the_warning)
{
    std::filesystem::create_directories(dir_.file("pipes"));
    ASSERT_EQ(mkfifo(dir_.file("pipes/disc.bin").c_str(), 0600), 0);
    dir_.write("pipes/disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    ASSERT_FALSE(shared_disc().empty());
    start_player(640, 480, dir_.file("pipes/disc.cue"), shared_disc());
    ASSERT_TRUE(wait_until(shows_warning, 15000)) << log_text();
    x_->keys(window_, {"Escape"});
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "Escape in the warning did not end the player";
    EXPECT_EQ(*code, 0) << player_output();
}

// A config.ini whose archive entry can be sized but not read: the warning shows, stays, and
// Escape ends the program normally.
class damaged_disc : public disc_trouble, public testing::WithParamInterface<damaged_entry> {};

TEST_P(damaged_disc, the_warning_shows_and_escape_ends_the_program)
{
    const std::string disc = dir_.file("disc");
    ASSERT_TRUE(copy_shared_disc(disc));
    // An archive above the series' last one overrides its copy of the hidden screen's layout.
    const std::string base = disc + "/lang_none/res_640x480/data";
    uint32_t next = 0;
    while (std::filesystem::exists(tb_fileloader_pack::archive_name(base, next)))
        ++next;
    ASSERT_GT(next, 0u);
    dir_.write("disc/lang_none/res_640x480/" +
                   std::filesystem::path(tb_fileloader_pack::archive_name(base, next)).filename().string(),
               build_zip({GetParam().entry}));

    start_player(640, 480, disc);
    ASSERT_TRUE(wait_until(shows_warning)) << log_text();
    // It stays: the player waits for the disc, it does not hurry back to the failing read.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(wait_until(shows_warning, 100)) << "the warning went away";
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("LOG_WARNING: tbd_engine, file.Read, gfx/hc01/config.ini - FILE:"), std::string::npos) << log;

    x_->keys(window_, {"Escape"});
    const std::optional<int> code = wait_for_exit(10000);
    ASSERT_TRUE(code.has_value()) << "Escape in the warning did not end the player";
    EXPECT_EQ(*code, 0) << player_output();
}

INSTANTIATE_TEST_SUITE_P(kinds, damaged_disc,
                         testing::ValuesIn(damaged_entries("gfx/hc01/config.ini", "but_esc_pos = 10 10\n")),
                         [](const testing::TestParamInfo<damaged_entry>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
