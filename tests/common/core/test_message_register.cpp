// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/message_register.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks how a message_register_target passes a broadcast to the receivers built on it. A
// recording_receiver notes every call as a delivery in a log shared by the receivers of a test and
// answers with a fixed bool, so a test can compare who was reached, in which order and with which
// arguments, as well as what broadcast() returned. Receivers join a target through their
// constructor and leave it when destroyed, so the lifetimes of the objects in each test are part
// of what is tested.
struct delivery {
    std::string receiver;
    void* window;
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
    bool operator==(const delivery&) const = default;
};

class recording_receiver : public message_register {
public:
    recording_receiver(message_register_target* target, std::string name, bool handles, std::vector<delivery>& log)
        : message_register(target), name_(std::move(name)), handles_(handles), log_(log)
    {
    }
    bool receive(void* window, uint32_t message, uint32_t wparam, int32_t lparam) override
    {
        log_.push_back({name_, window, message, wparam, lparam});
        return handles_;
    }

private:
    std::string name_;
    bool handles_;
    // Held by reference, so the log must outlive the receiver's last receive(); the tests declare
    // it before their receivers.
    std::vector<delivery>& log_;
};

std::vector<std::string> receivers_reached(const std::vector<delivery>& log)
{
    std::vector<std::string> names;
    for (const delivery& d : log)
        names.push_back(d.receiver);
    return names;
}

TEST(message_register, broadcast_reaches_every_receiver_in_order_and_ors_their_answers)
{
    struct broadcast_case {
        std::vector<bool> handles;
        bool result;
    } cases[] = {
        {{}, false},
        {{false}, false},
        {{true}, true},
        {{false, false, false}, false},
        {{true, true, false}, true},
        {{false, false, true}, true},
    };
    int window = 0;
    for (const broadcast_case& c : cases) {
        message_register_target target;
        std::vector<delivery> log;
        std::vector<std::unique_ptr<recording_receiver>> receivers;
        std::vector<delivery> expected;
        for (size_t i = 0; i < c.handles.size(); ++i) {
            std::string name = "r" + std::to_string(i);
            receivers.push_back(std::make_unique<recording_receiver>(&target, name, c.handles[i], log));
            // The address of a local and a negative lparam show that the arguments arrive
            // unchanged, sign included.
            expected.push_back({name, &window, 0x201, 1, -0x10002});
        }
        EXPECT_EQ(target.count(), c.handles.size());
        EXPECT_EQ(target.broadcast(&window, 0x201, 1, -0x10002), c.result) << c.handles.size();
        // The log must hold every receiver even after one has answered true: for {true, true,
        // false} it is r0, r1, r2, so a true answer does not end the broadcast.
        EXPECT_EQ(log, expected);
    }
}

TEST(message_register, a_destroyed_receiver_is_no_longer_reached)
{
    message_register_target target;
    std::vector<delivery> log;
    auto first = std::make_unique<recording_receiver>(&target, "first", false, log);
    auto middle = std::make_unique<recording_receiver>(&target, "middle", true, log);
    auto last = std::make_unique<recording_receiver>(&target, "last", false, log);

    middle.reset();
    EXPECT_EQ(target.count(), 2u);
    // Only the destroyed receiver would have answered true, so false shows that its answer is gone
    // too.
    EXPECT_FALSE(target.broadcast(nullptr, 0x100, 'A', 0));
    EXPECT_EQ(receivers_reached(log), (std::vector<std::string>{"first", "last"}));

    // A receiver made later goes to the end of the list.
    log.clear();
    recording_receiver late(&target, "late", true, log);
    first.reset();
    EXPECT_TRUE(target.broadcast(nullptr, 0x101, 'A', 0));
    EXPECT_EQ(receivers_reached(log), (std::vector<std::string>{"last", "late"}));
}

TEST(message_register, receivers_hear_only_their_own_target)
{
    message_register_target window_a;
    message_register_target window_b;
    std::vector<delivery> log;
    recording_receiver on_a(&window_a, "a", true, log);
    recording_receiver on_b(&window_b, "b", true, log);
    EXPECT_TRUE(window_b.broadcast(nullptr, 7, 0, 0));
    // Both receivers would answer true, so only the log tells which of them was reached.
    EXPECT_EQ(receivers_reached(log), std::vector<std::string>{"b"});
}

} // namespace
