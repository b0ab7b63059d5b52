// The log's destination of programs that write nothing unasked (the library
// tb_log_to_standard_error), such as the disc tool: the toolbox's log lines (a damaged archive, a
// missing file) go to standard error, and log.txt is never opened, not even for its banners.
#include "tb_log.h"

tb_log_destination tb_log_chosen_destination()
{
    return tb_log_destination::standard_error;
}
