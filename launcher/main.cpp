// The launcher: start the player, change its options, or leave. No command-line options.
#include "launcher_app.h"
#include "tb_dialog.h"

int main()
{
    launcher_app app;
    app.start();
    return tb_dialog_run_message_loop();
}
