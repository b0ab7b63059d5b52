// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scoped_env.h"

#include <cstdlib>

// Changes an environment variable and restores it on destruction. An empty old_ means it was not
// set, so the destructor removes it instead of leaving an empty value.
scoped_env::scoped_env(const char* name, std::optional<std::string> value) : name_(name)
{
    // Copied before setenv, which may invalidate the text getenv points to.
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

scoped_env::~scoped_env()
{
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}
