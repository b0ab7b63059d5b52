// SPDX-License-Identifier: GPL-3.0-or-later
// A program that only logs, so tests can watch a whole process's log: the cut and the start
// banner, one line of its own, and the end banner at exit.
//   "log_driver exit" begins its log as a real run does, writes its line and ends normally;
//   "log_driver killed" does the same and is killed before it can end;
//   "log_driver banners" begins its log and writes nothing else;
//   "log_driver unbegun" writes its line without beginning the log first;
//   "log_driver quiet" writes nothing, as a program that only answers its command line.
#include "core/tb_log.h"

#include <csignal>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "quiet")
        return 0;
    if (mode != "unbegun")
        log_start();
    if (mode != "banners")
        log_flow("log_driver " + mode);
    if (mode == "killed")
        std::raise(SIGKILL);
    return 0;
}
