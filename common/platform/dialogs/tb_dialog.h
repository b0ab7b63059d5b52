// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialogs described as templates: a caption, a size and controls laid out in dialog units, the
// units of the dialog font (a quarter of its average character width across, an eighth of its
// height down). Controls report to a handler by their id; Escape and the close box report the
// cancel command. Return presses the push button that has the focus, else the default push
// button; the arrow keys move within a group of radio buttons, checking the one they reach.
// The dialog's window only lives while the tb_dialog object does.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum class tb_control_kind { push_button, default_push_button, auto_radio_button, text_label, picture };

struct tb_dialog_control {
    int id = 0;
    tb_control_kind kind = tb_control_kind::push_button;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    // Automatic radio buttons exclude each other only within a group; a group runs from a
    // control that starts one to the next.
    bool starts_group = false;
    // Picture controls: an encoded PNG shown at its own size.
    const unsigned char* image = nullptr;
    size_t image_size = 0;
};

struct tb_dialog_template {
    std::string caption;
    int width = 0, height = 0; // dialog units, the inside of the window
    std::vector<tb_dialog_control> controls;
};

class tb_dialog;

class tb_dialog_handler {
public:
    virtual ~tb_dialog_handler() = default;
    // A button was pressed or a radio button clicked (also when it was already checked), or
    // tb_dialog::cancel_command. The handler may destroy the dialog from here.
    virtual void on_command(tb_dialog& dialog, int id) = 0;
};

class tb_dialog {
public:
    static constexpr int cancel_command = 2;

    // Creates the window hidden, with every control; needs the display (opened on first use).
    tb_dialog(const tb_dialog_template& layout, tb_dialog_handler& handler);
    ~tb_dialog();
    tb_dialog(const tb_dialog&) = delete;
    tb_dialog& operator=(const tb_dialog&) = delete;

    // Checks a radio button, unchecking the others of its group.
    void check_radio_button(int id);
    bool is_checked(int id) const;
    // Moves the window (size unchanged) to the middle of the primary screen.
    void centre_on_screen();
    // Shows the window and paints it at once.
    void show();
    // While busy, the pointer over the window shows that the program works; painted at once.
    void set_busy(bool busy);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The message loop of a dialog program: it runs until the program's handlers call post_quit and
// returns the code given there.
class tb_dialog_loop {
public:
    int run();
    void post_quit(int code);

private:
    bool quit_posted_ = false;
    int quit_code_ = 0;
};

// The dots per inch the desktop asks for: "Xft.dpi" in the text of the X resources (as xrdb
// sets them), else the screen's width in pixels over its width in millimetres where that gives
// a believable figure, else 96.
double tb_screen_dpi(const std::string& resources, int width_pixels, int width_mm);
// The dialogs' text size in pixels for a screen of dpi dots per inch: 14 at 96, in proportion
// above that, never less. The dialogs' layout follows their text.
int tb_dialog_text_size(double dpi);
// The text size of this session's screen (opens the display).
int tb_dialog_text_size();

// Asks for a file with the toolkit's native file chooser, starting in directory. The absolute
// path of the file chosen; empty when the user cancelled.
std::string tb_choose_file(const std::string& title, const std::string& directory);

// What a message is about, shown by its icon: a blue "i" for information, a red "!" for trouble.
enum class tb_message_icon { information, error };

// A modal message with one OK button, shown until the user closes it. Where no X display can be
// opened, or the program runs on SDL's headless drivers (SDL_VIDEODRIVER "dummy" or
// "offscreen"), the caption and text go to standard error instead, each on a line.
void tb_show_dialog_message(const std::string& caption, const std::string& text, tb_message_icon icon);
