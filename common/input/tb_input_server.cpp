#include "input/tb_input_server.h"

bool tb_input_server::pop(input_event& event)
{
    if (queue_.empty())
        return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
}
