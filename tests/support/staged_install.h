// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The build installed the way a user or the package does it, `cmake --install` with the prefix
// /usr, under a staging directory (DESTDIR) of the test program's own: done once per test
// program, removed when it ends.
#include <string>

class staged_install {
public:
    // The staging done on first use.
    static const staged_install& shared();

    bool ok() const { return ok_; }
    // The staging directory; the files are under root() + "/usr".
    const std::string& root() const { return root_; }
    std::string file(const std::string& below_prefix) const { return root_ + "/usr/" + below_prefix; }
    // What cmake said, for a failure message.
    const std::string& output() const { return output_; }

private:
    staged_install();

    bool ok_ = false;
    std::string root_;
    std::string output_;
};
