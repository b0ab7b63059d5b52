// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/engine_fixture.h"

#include <filesystem>

// Writes each call a node receives as a line of text into a log shared with the test, so the order
// across nodes can be compared. The fixture supplies the engine with a factory of fake interfaces,
// which SetUp must install before make_engine runs.
void recorder_node::update(float dt)
{
    last_dt = dt;
    log_.push_back(name() + " update");
    if (dirty_on_update)
        engine()->pointer_dirty = true;
}

// The answer is the test's handles flag, whatever the code.
bool recorder_node::on_press(int code)
{
    log_.push_back(name() + " press " + std::to_string(code));
    return handles;
}

bool recorder_node::on_release(int code)
{
    log_.push_back(name() + " release " + std::to_string(code));
    return handles;
}

bool recorder_node::on_pointer()
{
    log_.push_back(name() + " pointer");
    return handles;
}

void recorder_node::draw(tb_point at)
{
    // Coordinates are cut to whole numbers: 10.75 is logged as 10.
    log_.push_back(name() + " draw " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
}

void engine_fixture::SetUp()
{
    old_dir_ = std::filesystem::current_path().string();
    std::filesystem::current_path(work_dir_.path());
    factory_ = [this](const interface_settings& settings) -> std::unique_ptr<tb_interface> {
        // Noted before attempt_ok decides, so depths whose interface fails to start are listed
        // too.
        attempted_depths_.push_back(settings.bits_per_pixel);
        auto made = std::make_unique<fake_interface>(settings, attempt_ok(settings));
        // The engine owns the interface; fake_ follows the latest attempt and is valid only while
        // that interface lives.
        fake_ = made.get();
        return made;
    };
}

void engine_fixture::TearDown()
{
    engine_.reset();
    std::filesystem::current_path(old_dir_);
}

void engine_fixture::make_engine(int depth, int width, int height)
{
    engine_ = std::make_unique<tbd_engine>(factory_, "Brimdisc", width, height, depth);
}
