// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher: a main dialog (Start, Options, Exit) and an options dialog whose radio buttons
// store the player's start-up options at once. While the player would find no disc, a set-up
// dialog comes first: it sets up a disc the user chooses, or writes the demo disc and sets that
// up. At most one of the dialogs exists.
#include "platform/dialogs/tb_dialog.h"

#include <memory>
#include <string>

class launcher_app : public tb_dialog_handler {
public:
    // The loop runs the program and is told when it ends; it must outlive the launcher.
    explicit launcher_app(tb_dialog_loop& loop) : loop_(loop) {}

    // Shows the main dialog; the loop then runs the program.
    void start();
    void on_command(tb_dialog& dialog, int id) override;

private:
    void show_setup_dialog(bool several_found);
    void show_main_dialog();
    void show_options_dialog();
    void on_setup_command(int id);
    void on_main_command(int id);
    // Each true when a disc was set up and the main dialog shows; false after saying why not
    // (or when the user cancelled the choice).
    bool choose_disc();
    bool write_demo_disc();
    bool set_up(const std::string& disc);
    void on_options_command(int id);

    tb_dialog_loop& loop_;
    std::unique_ptr<tb_dialog> setup_dialog_;
    std::unique_ptr<tb_dialog> main_dialog_;
    std::unique_ptr<tb_dialog> options_dialog_;
};
