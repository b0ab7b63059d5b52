// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scoped_env.h"

#include "platform/system/windows/tb_wide_text.h"

#include <cstdlib>

namespace {
// _wputenv_s changes the C run time's copies, which getenv reads, and the process's own, which
// the programs a test starts inherit. Windows keeps no empty variable: an empty value removes it.
void put(const std::string& name, const std::string& value)
{
    _wputenv_s(tb_wide(name).c_str(), tb_wide(value).c_str());
}
} // namespace

scoped_env::scoped_env(const char* name, std::optional<std::string> value) : name_(name)
{
    if (const wchar_t* old = _wgetenv(tb_wide(name_).c_str()))
        old_ = tb_narrow(old);
    put(name_, value.value_or(""));
}

scoped_env::~scoped_env()
{
    put(name_, old_.value_or(""));
}
