#pragma once
// The queue of input events that the devices fill and the engine drains once per frame.
#include <cstddef>
#include <cstdint>
#include <deque>

struct input_event {
    enum kind_t : uint32_t { press = 0, release = 1, pointer_move = 2 };
    uint32_t kind = press;
    uint32_t code = 0; // key code or 128 for the left mouse button; press and release only
    int32_t x = 0;     // pointer position in window client pixels; pointer move only
    int32_t y = 0;
};

// The program's own key codes.
namespace key_code {
constexpr uint32_t left_button = 128;
constexpr uint32_t escape = 147;
} // namespace key_code

class tb_input_server {
public:
    virtual ~tb_input_server() = default;
    void push(const input_event& event) { queue_.push_back(event); }
    // Takes the oldest event; false when the queue is empty.
    bool pop(input_event& event);
    size_t count() const { return queue_.size(); }

private:
    std::deque<input_event> queue_;
};
