// The default destination of the log; nothing else may live in this file (see tb_log.h).
#include "tb_log.h"

tb_log_destination tb_log_chosen_destination()
{
    return tb_log_destination::log_file;
}
