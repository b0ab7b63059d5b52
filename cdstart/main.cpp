// The disc's start program. No window of its own and no command-line options.
#include "cdstart.h"

int main()
{
    return run_cdstart();
}
