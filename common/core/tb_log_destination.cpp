// The log's destination of programs that keep log.txt (the library tb_log_to_file).
#include "tb_log.h"

tb_log_destination tb_log_chosen_destination()
{
    return tb_log_destination::log_file;
}
