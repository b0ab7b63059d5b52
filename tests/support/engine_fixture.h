// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine on the scripted fake interface, in a temporary working directory (so log.txt lands
// there), with nodes that record what the chains hand them.
#include "player/tbd_engine.h"
#include "tests/support/fake_interface.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class recorder_node : public tbd_visnode {
public:
    recorder_node(tbd_engine* engine, const std::string& name, std::vector<std::string>& log)
        : tbd_visnode(engine, name), log_(log)
    {
    }
    ~recorder_node() override { log_.push_back(name() + " destroyed"); }

    void update(float dt) override;
    bool on_press(int code) override;
    bool on_release(int code) override;
    bool on_pointer() override;
    void activate() override { log_.push_back(name() + " activate"); }
    void deactivate() override { log_.push_back(name() + " deactivate"); }
    void draw(tb_point at) override;
    bool needs_every_frame() override { return every_frame; }

    bool handles = false;
    bool every_frame = false;
    bool dirty_on_update = false;
    float last_dt = -1;

private:
    std::vector<std::string>& log_;
};

class engine_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the engine at 640 x 480 with the given requested depth.
    void make_engine(int depth = 16, int width = 640, int height = 480);
    fake_interface& fake() { return *fake_; }
    std::string log_text() const { return work_dir_.read("log.txt"); }

    temp_dir work_dir_;
    std::string old_dir_;
    std::unique_ptr<tbd_engine> engine_;
    fake_interface* fake_ = nullptr;
    std::vector<std::string> events_;
    // What the factory does per attempt: true = an interface that starts.
    std::function<bool(const interface_settings&)> attempt_ok = [](const interface_settings&) { return true; };
    std::vector<int> attempted_depths_;
    // The fake's factory, set up by SetUp; what make_engine passes to the engine.
    tbd_engine::interface_factory_t factory_;
};
