// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/launcher_app.h"

#include "platform/dialogs/tb_dialog.h"
#include "platform/files/tb_disc_locator.h"
#include "platform/files/tb_disc_setup.h"
#include "platform/system/tb_process.h"
#include "platform/system/tb_registry.h"
#include "platform/system/tb_user_folders.h"

#include <filesystem>
#include <string>

// Takes the user from start-up to a running player through dialogs, each destroyed before the next
// is shown. start looks for a disc and opens either the set-up dialog or the main one; a disc set
// up successfully leads on to the main dialog, which starts the player or swaps places with the
// options dialog. Button clicks come back through on_command, which finds out which dialog sent
// them and passes the id to that dialog's handler. The registry store carries state between runs:
// the disc search reads it, and the options dialog reads and writes it. Leaving, or starting the
// player, ends the message loop.
extern const unsigned char launcher_picture[];
extern const unsigned int launcher_picture_size;

namespace {

// The templates give these ids to their controls, and the handlers get them back when a control is
// used. No number repeats across the dialogs, but tb_dialog::cancel_command is handled for all
// three, so an id alone does not tell which dialog sent it.
enum control_id {
    id_start = 1000,
    id_options = 1001,
    id_exit = 1002,
    id_depth_16 = 1016,
    id_depth_24 = 1017,
    id_resolution_640 = 1018,
    id_resolution_1024 = 1019,
    id_movie_small = 1020,
    id_movie_large = 1021,
    id_continue = 1023,
    id_depth_label = 1024,
    id_resolution_label = 1025,
    id_movie_label = 1026,
    id_picture = 1027,
    id_setup_text = 1040,
    id_choose_disc = 1041,
    id_write_demo = 1042,
    id_setup_exit = 1043,
};

// The player finds its disc when the option store names one, or when exactly one is found on
// this machine, as the player looks for it.
enum class disc_state { named_or_found, none_found, several_found };

// A stored disc name wins without a look at whether that disc is still there; the search runs only
// when the name is missing or empty. One disc found is as good as a named one, while two give
// several_found, because nothing here picks between them.
disc_state find_disc_state()
{
    std::string named;
    if (read_registry_value(brimdisc_registry_key, "data_lang_none", named, 260) && !named.empty())
        return disc_state::named_or_found;
    const size_t found = tb_disc_locator::find(tb_disc_places::from_environment()).size();
    if (found == 1)
        return disc_state::named_or_found;
    return found == 0 ? disc_state::none_found : disc_state::several_found;
}

// Shown instead of the main dialog while the player has no disc to play.
tb_dialog_template setup_template(bool several_found)
{
    using k = tb_control_kind;
    const std::string found =
        several_found ? "No Brimdisc disc is set up, and several were found,\nso the player would play none."
                      : "No Brimdisc disc is set up, and none was found\namong the mounted discs.";
    return {"Brimdisc set-up",
            230,
            136,
            {
                {id_setup_text, k::text_label,
                 found + "\n\nChoose the disc: its folder, a mounted disc or a disc\nimage (any file on the disc will "
                         "do). Or write the\ndemo disc to try the player.",
                 10, 8, 210, 58, true},
                {id_choose_disc, k::default_push_button, "Choose the disc\u2026", 67, 72, 95, 16, true},
                {id_write_demo, k::push_button, "Write the demo disc", 67, 94, 95, 16},
                {id_setup_exit, k::push_button, "Exit", 67, 116, 95, 16},
            }};
}

// Where the file chooser starts: the usual place of mounted discs, else the home folder.
std::string chooser_start()
{
    // With an error code, is_directory answers false for a place that cannot be examined instead
    // of throwing, so the loop goes on to the next one.
    std::error_code ec;
    for (const std::string& place : tb_disc_places::from_environment().mount_folders)
        if (std::filesystem::is_directory(place, ec))
            return place;
    return tb_home_folder();
}

// The picture control is built ahead of the list because its image and size are set as separate
// fields after its position.
tb_dialog_template main_template()
{
    using k = tb_control_kind;
    tb_dialog_control picture{id_picture, k::picture, "", 7, 7, 187, 74};
    picture.image = launcher_picture;
    picture.image_size = launcher_picture_size;
    return {"Brimdisc launcher",
            202,
            172,
            {
                {id_start, k::default_push_button, "Start", 53, 93, 95, 16},
                {id_options, k::push_button, "Options", 53, 115, 95, 16},
                {id_exit, k::push_button, "Exit", 53, 137, 95, 16},
                picture,
            }};
}

tb_dialog_template options_template()
{
    using k = tb_control_kind;
    return {"Brimdisc options",
            229,
            132,
            {
                {id_depth_label, k::text_label, "Color depth :", 23, 21, 50, 14, true},
                {id_depth_16, k::auto_radio_button, "16 bits", 98, 20, 37, 10},
                {id_depth_24, k::auto_radio_button, "24 bits", 160, 20, 37, 10},
                {id_resolution_640, k::auto_radio_button, "640x480", 98, 44, 43, 10, true},
                {id_resolution_1024, k::auto_radio_button, "1024x768", 159, 45, 47, 10},
                {id_movie_small, k::auto_radio_button, "small", 98, 68, 31, 10, true},
                {id_movie_large, k::auto_radio_button, "large", 160, 68, 31, 10},
                {id_resolution_label, k::text_label, "Screen resolution :", 23, 44, 63, 9, true},
                {id_movie_label, k::text_label, "Movie resolution :", 23, 68, 56, 8, true},
                {id_continue, k::default_push_button, "Continue", 67, 95, 95, 16, true},
            }};
}

// One pair of radio buttons and the option value it stands for.
struct option_pair {
    const char* value_name;
    int first_id;
    int second_id;
    int first_value; // also the default when the value cannot be read
    int second_value;
};

// Both directions go through this table: show_options_dialog turns a stored value into a checked
// button, and on_options_command turns a clicked button into a stored value. A new pair needs a
// row here and its two buttons in options_template.
const option_pair option_pairs[] = {
    {"option_colordepth", id_depth_16, id_depth_24, 16, 24},
    {"option_resolution", id_resolution_640, id_resolution_1024, 640, 1024},
    {"option_moviesize", id_movie_small, id_movie_large, 1, 2},
};

// Starts the player without waiting. When there is none, or it cannot be started, the user is
// told why nothing happens.
void start_player()
{
    const std::string player = tb_find_companion_program("brimdisc.exe");
    if (player.empty()) {
        tb_show_dialog_message("Brimdisc",
                               "The player brimdisc was found neither beside the launcher, nor on PATH, nor in the "
                               "current directory.",
                               tb_message_icon::error);
    } else if (!tb_start_process(player, {"brimdisc.exe"})) {
        tb_show_dialog_message("Brimdisc", "The player " + player + " could not be started.", tb_message_icon::error);
    }
}

void show_error(const std::string& text)
{
    tb_show_dialog_message("Brimdisc", text, tb_message_icon::error);
}

} // namespace

void launcher_app::start()
{
    const disc_state state = find_disc_state();
    if (state == disc_state::named_or_found)
        show_main_dialog();
    else
        show_setup_dialog(state == disc_state::several_found);
}

void launcher_app::show_setup_dialog(bool several_found)
{
    setup_dialog_ = std::make_unique<tb_dialog>(setup_template(several_found), *this);
    setup_dialog_->centre_on_screen();
    setup_dialog_->show();
}

// Runs while the set-up dialog is open. On failure that dialog stays, so the user can try another
// disc; on success it is destroyed and the main dialog takes its place, so callers must not use
// setup_dialog_ after a true result.
bool launcher_app::set_up(const std::string& disc)
{
    tb_disc_setup setup;
    setup.disc = disc;
    tb_store_values written;
    std::string error;
    if (!tb_set_up_disc(setup, written, error)) {
        show_error("The disc could not be set up:\n" + error + ".");
        return false;
    }
    setup_dialog_.reset();
    show_main_dialog();
    return true;
}

// Cancelling the chooser returns false without a message, unlike a choice that lies on no disc.
// The chosen path may be a file deep inside the disc; what gets set up is the disc that holds it.
bool launcher_app::choose_disc()
{
    const std::string chosen = tb_choose_file("Choose the Brimdisc disc", chooser_start());
    if (chosen.empty())
        return false;
    const std::string disc = tb_disc_locator::disc_holding(chosen);
    if (disc.empty()) {
        show_error(chosen + " is not on a Brimdisc disc:\nneither it nor a folder holding it has a lang_none folder.");
        return false;
    }
    return set_up(disc);
}

bool launcher_app::write_demo_disc()
{
    std::string folder;
    if (!tb_make_data_folder(folder)) {
        show_error("The demo disc has no place: neither XDG_DATA_HOME nor HOME\nnames a folder that can be made.");
        return false;
    }
    const std::string demo = folder + "/demo";
    const std::string generator = tb_find_companion_program("brimdisc-demodisc");
    if (generator.empty()) {
        show_error("The demo disc generator brimdisc-demodisc was found neither beside\nthe launcher, nor on PATH, "
                   "nor in the current directory.");
        return false;
    }
    // The run is waited for, since its exit code decides what follows. The busy state is lifted
    // right after it, before an error can be shown or set_up destroys the dialog.
    setup_dialog_->set_busy(true);
    int code = -1;
    const bool ran = tb_run_process(generator, {"brimdisc-demodisc", "--", demo}, code);
    setup_dialog_->set_busy(false);
    // Both parts must hold: the generator started, and it ended with 0. The message tells them
    // apart, so a run ending with 3 reads "ended with exit code 3", and one that never ran reads
    // "could not be started".
    if (!ran || code != 0) {
        show_error("The demo disc could not be written into " + demo + ":\n" + generator +
                   (ran ? " ended with exit code " + std::to_string(code) : std::string(" could not be started")) +
                   ".");
        return false;
    }
    return set_up(demo);
}

void launcher_app::show_main_dialog()
{
    main_dialog_ = std::make_unique<tb_dialog>(main_template(), *this);
    main_dialog_->centre_on_screen();
    main_dialog_->show();
}

void launcher_app::show_options_dialog()
{
    options_dialog_ = std::make_unique<tb_dialog>(options_template(), *this);
    // Only the first choice of a pair stands for its number; anything else shows the second.
    for (const option_pair& pair : option_pairs) {
        int value = pair.first_value;
        read_registry_int(brimdisc_registry_key, pair.value_name, value);
        // With 640 stored, the first resolution button is checked; with 1024, or an unlisted 800,
        // the second one is.
        options_dialog_->check_radio_button(value == pair.first_value ? pair.first_id : pair.second_id);
    }
    options_dialog_->centre_on_screen();
    options_dialog_->show();
}

// The sender is recognised by address against the dialogs now held; a command from any other
// dialog is dropped. Handlers receive just the id, since they may destroy the dialog that sent it.
void launcher_app::on_command(tb_dialog& dialog, int id)
{
    if (&dialog == setup_dialog_.get())
        on_setup_command(id);
    else if (&dialog == main_dialog_.get())
        on_main_command(id);
    else if (&dialog == options_dialog_.get())
        on_options_command(id);
}

void launcher_app::on_main_command(int id)
{
    switch (id) {
    case id_start:
        // Whether the player could be started or not, the launcher ends; the user has been told
        // when it could not.
        main_dialog_.reset();
        // Any error message is shown from in here, so the quit is posted after it.
        start_player();
        loop_.post_quit(0);
        break;
    case id_options:
        main_dialog_.reset();
        show_options_dialog();
        break;
    case id_exit:
    case tb_dialog::cancel_command:
        main_dialog_.reset();
        loop_.post_quit(0);
        break;
    default:
        break;
    }
}

void launcher_app::on_setup_command(int id)
{
    // The results of choose_disc and write_demo_disc are not needed: a failure has left the dialog
    // open for another try.
    switch (id) {
    case id_choose_disc:
        choose_disc();
        break;
    case id_write_demo:
        write_demo_disc();
        break;
    case id_setup_exit:
    case tb_dialog::cancel_command:
        setup_dialog_.reset();
        loop_.post_quit(0);
        break;
    default:
        break;
    }
}

void launcher_app::on_options_command(int id)
{
    // Continue and cancel do the same thing, because choices are stored as they are clicked:
    // closing the dialog has nothing to save and undoes nothing.
    if (id == id_continue || id == tb_dialog::cancel_command) {
        options_dialog_.reset();
        show_main_dialog();
        return;
    }
    // A click stores its choice at once, also when it was already the stored one. A store
    // that cannot be written keeps its old value; nobody is told.
    for (const option_pair& pair : option_pairs) {
        // Clicking id_resolution_1024 matches the second row only and writes "1024" under
        // option_resolution. An id outside the table writes nothing.
        if (id == pair.first_id || id == pair.second_id) {
            int value = id == pair.first_id ? pair.first_value : pair.second_value;
            write_registry_value(brimdisc_registry_key, pair.value_name, std::to_string(value));
        }
    }
}
