// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Events as the window system delivers them, put into its queue for a test: the window then
// reads them as if a person had typed, moved the pointer or closed the window. Keys and the
// physical keys they come from go by the window system's key names ("A", "Left Shift",
// "Keypad Enter", ";"), so a test can also make the key of one layout come from another's key.
#include <string>

enum class tb_test_press { down, up };
enum class tb_test_button { left, right };
enum class tb_test_window_change { focus_gained, focus_lost, close };

// false when either name is not a key the window system knows.
bool tb_test_push_key(tb_test_press press, const std::string& key, const std::string& physical_key,
                      bool left_alt_held = false, bool repeat = false);
void tb_test_push_pointer_move(int x, int y);
void tb_test_push_button(tb_test_press press, tb_test_button button, int x, int y);
void tb_test_push_window_change(tb_test_window_change change);
// A finger at (x, y) in the window's pixels touching, moving or lifting, followed by the mouse
// event the window system makes from it, as a real touchscreen gives both.
enum class tb_test_finger { down, move, up };
void tb_test_push_finger(tb_test_finger what, int x, int y);
// The session ends (the user logs out or the window manager asks every program to quit).
void tb_test_push_quit();
// Whether the window system shows its own pointer over the window (unknown when it cannot say).
enum class tb_test_pointer { shown, hidden, unknown };
tb_test_pointer tb_test_system_pointer();
