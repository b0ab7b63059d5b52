// The run-time installer step: sets up the multimedia run time the player needs and answers
// through its exit code. No window, no messages of its own, no command-line options.
#include "dxprep_result.h"
#include "tb_system.h"

int main()
{
    return dxprep_exit_code(tb_setup_multimedia_runtime());
}
