// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher: a main dialog (Start, Options, Exit) and an options dialog whose radio buttons
// store the player's start-up options at once. At most one of the two dialogs exists.
#include "platform/dialogs/tb_dialog.h"

#include <memory>

class launcher_app : public tb_dialog_handler {
public:
    // The loop runs the program and is told when it ends; it must outlive the launcher.
    explicit launcher_app(tb_dialog_loop& loop) : loop_(loop) {}

    // Shows the main dialog; the loop then runs the program.
    void start();
    void on_command(tb_dialog& dialog, int id) override;

private:
    void show_main_dialog();
    void show_options_dialog();
    void on_main_command(int id);
    void on_options_command(int id);

    tb_dialog_loop& loop_;
    std::unique_ptr<tb_dialog> main_dialog_;
    std::unique_ptr<tb_dialog> options_dialog_;
};
