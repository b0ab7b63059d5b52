// A program that only logs, so tests can watch a whole process's log: the cut and the start
// banner at static initialisation, one line of its own, and the end banner at exit.
// "log_driver exit" ends normally; "log_driver killed" is killed before it can end.
#include "tb_log.h"

#include <csignal>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    log_flow("log_driver " + mode);
    if (mode == "killed")
        std::raise(SIGKILL);
    return 0;
}
