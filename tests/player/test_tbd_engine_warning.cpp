// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/damaged_entries.h"
#include "tests/support/engine_fixture.h"

#include "files/tb_fileloader.h"

#include <algorithm>

namespace {

using strings = std::vector<std::string>;

// A source whose files can be sized but never read, like a damaged disc.
class unreadable_source : public tb_fileloader {
public:
    explicit unreadable_source(std::string name) : name_(std::move(name)) {}
    bool read_range(const std::string&, uint32_t, uint32_t, std::string& out) override
    {
        out.clear();
        return false;
    }
    bool get_size(const std::string& name, uint32_t& size) override
    {
        size = name == name_ ? 100 : 0;
        return name == name_;
    }
    bool get_path(const std::string&, std::string&) override { return false; }

private:
    std::string name_;
};

class missing_file_warning : public engine_fixture {
protected:
    void SetUp() override
    {
        engine_fixture::SetUp();
        make_engine();
        ASSERT_TRUE(engine_->ok);
        screen = &engine_->root->add<recorder_node>("screen", events_);
        engine_->set_screen(screen);
        events_.clear();
    }

    // Presses keep arriving while the warning is up; Escape comes at the given pump.
    void script_keys(int escape_at)
    {
        fake().on_pump = [escape_at](fake_interface& f, int pump) {
            if (pump == 2) {
                f.press('A');
                f.press(128);
            }
            if (pump == escape_at)
                f.press(147);
            if (pump > 50)
                f.fake().window_running = false;
        };
    }

    bool warning_text_was_drawn()
    {
        const auto& blits = fake().fake().blits;
        return std::any_of(blits.begin(), blits.end(),
                           [](const fake_gfx::blit_record& b) { return b.file == "gfx/general.ppm"; });
    }

    recorder_node* screen = nullptr;
};

TEST_F(missing_file_warning, swallows_input_until_escape_ends_the_run)
{
    engine_->interface->filesystem().open("gfx/gone.bmp")->mark_missing();
    script_keys(5);
    engine_->run();
    EXPECT_FALSE(engine_->running);
    EXPECT_TRUE(warning_text_was_drawn());
    EXPECT_NE(std::find(fake().fake().clears.begin(), fake().fake().clears.end(), 0u), fake().fake().clears.end());
    EXPECT_NE(std::find(fake().sleeps.begin(), fake().sleeps.end(), 300u), fake().sleeps.end());
    EXPECT_TRUE(events_.empty());                             // the screen below saw nothing
    EXPECT_EQ(fake().pause_calls, (std::vector<bool>{true})); // sound stays paused: the run is ending
}

TEST_F(missing_file_warning, read_file_waits_until_the_file_is_back)
{
    static const char content[] = "key = value";
    fake().on_pump = [](fake_interface& f, int pump) {
        if (pump == 4)
            f.memory_source().add_file("gfx/ex01/config.ini", content, sizeof content - 1);
    };
    std::string text;
    EXPECT_TRUE(engine_->read_file("gfx/ex01/config.ini", text));
    EXPECT_EQ(text, "key = value");
    EXPECT_TRUE(warning_text_was_drawn());
    EXPECT_EQ(fake().pause_calls, (std::vector<bool>{true, false}));
}

TEST_F(missing_file_warning, escape_while_reading_fails_every_later_read)
{
    script_keys(3);
    std::string text = "stale";
    EXPECT_FALSE(engine_->read_file("gfx/ex01/config.ini", text));
    EXPECT_TRUE(text.empty());
    int pumps = fake().pumps;
    EXPECT_FALSE(engine_->read_file("gfx/tm01/config.ini", text));
    EXPECT_EQ(fake().pumps, pumps + 1); // no warning shown again
    engine_->run();                     // the loop ends before its first frame
    EXPECT_TRUE(events_.empty());
}

TEST_F(missing_file_warning, a_font_that_cannot_load_is_fatal)
{
    unreadable_source damaged("gfx/general.fnt");
    engine_->interface->filesystem().add_loader(&damaged);
    engine_->interface->filesystem().open("gfx/gone.bmp")->mark_missing();
    engine_->run();
    ASSERT_NE(fake().fatal_message(), nullptr);
    EXPECT_STREQ(fake().fatal_message(), "Fatal-error: Essential files are missing, please re-install the "
                                         "application\n\nRead the 'readme.txt' file for further details.");
    engine_.reset(); // before the source goes
}

// The pointer moves while the warning is up and the move is swallowed; once the file is back, the
// engine asks where the pointer is, so the hand and the menu's scrolling start from there.
TEST_F(missing_file_warning, the_pointer_is_asked_for_when_the_warning_ends)
{
    static const char content[] = "BM";
    fake().fake_pointer().placed = true;
    fake().fake_pointer().x = 200;
    fake().fake_pointer().y = 150;
    engine_->interface->filesystem().open("gfx/late.bmp")->mark_missing();
    fake().on_pump = [](fake_interface& f, int pump) {
        if (pump == 2)
            f.move(5, 5);
        if (pump == 4)
            f.memory_source().add_file("gfx/late.bmp", content, sizeof content - 1);
        if (pump == 8)
            f.fake().window_running = false;
    };
    engine_->run();
    EXPECT_GE(fake().fake_pointer().queries, 1);
    EXPECT_EQ(engine_->pointer.x, 200.0f);
    EXPECT_EQ(engine_->pointer.y, 150.0f);
    EXPECT_NE(std::find(events_.begin(), events_.end(), "screen pointer"), events_.end());
}

// A config.ini whose archive entry can be sized but not read: the warning is shown and waits
// (it does not return at once to a read that fails again), and Escape ends the run.
class damaged_config : public missing_file_warning, public testing::WithParamInterface<damaged_entry> {};

TEST_P(damaged_config, shows_the_warning_until_escape)
{
    temp_dir disc;
    disc.write("data00.pak", build_zip({GetParam().entry}));
    engine_->interface->add_pack_loader(disc.file("data"));
    fake().on_pump = [](fake_interface& f, int pump) {
        if (pump == 12)
            f.press(147);
        if (pump > 200) // the spin that used to be
            f.fake().window_running = false;
    };
    std::string text = "stale";
    EXPECT_FALSE(engine_->read_file("gfx/hc01/config.ini", text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(engine_->running) << "Escape ended the run";
    EXPECT_TRUE(warning_text_was_drawn());
    EXPECT_LT(fake().pumps, 20);
    EXPECT_NE(std::find(fake().sleeps.begin(), fake().sleeps.end(), 300u), fake().sleeps.end());
    const std::string log = log_text();
    const std::string line = "LOG_WARNING: tbd_engine, file.Read, gfx/hc01/config.ini - FILE:";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
    engine_.reset(); // before the disc's directory goes
}

INSTANTIATE_TEST_SUITE_P(kinds, damaged_config,
                         testing::ValuesIn(damaged_entries("gfx/hc01/config.ini", "[s]\nkey = value\n")),
                         [](const testing::TestParamInfo<damaged_entry>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
