// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A benchmark's reference for showing frames: the window system's own streaming texture updated
// with a ready 32-bit frame, drawn and presented, with nothing of ours in between.
#include <memory>

class tb_reference_display {
public:
    tb_reference_display(int width, int height);
    tb_reference_display(const tb_reference_display&) = delete;
    tb_reference_display& operator=(const tb_reference_display&) = delete;
    ~tb_reference_display();

    bool is_valid() const;
    // Shows width x height pixels of 4 bytes, rows one after the other.
    void present(const void* pixels);

private:
    struct parts;
    std::unique_ptr<parts> parts_;
    int width_ = 0;
};
