// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets an environment variable (or removes it, with std::nullopt) for one scope and puts back
// what was there before.
#include <optional>
#include <string>

class scoped_env {
public:
    scoped_env(const char* name, std::optional<std::string> value);
    ~scoped_env();
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
