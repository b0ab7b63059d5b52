// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a file of the demo disc goes and how it gets there. The disc root R holds the
// language-neutral data set R/lang_none/ and the language sets R/lang_english/ and R/lang_german/,
// each with res_640x480/, res_1024x768/ and res_none/ holding a loose data/ directory and a
// numbered series data00.pak, data01.pak, ... beside it; the movies are in R/movies/res_small/
// and R/movies/res_large/.
#include "files/tb_pack_writer.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

enum class demo_lang { none, english, german };
enum class demo_res { r640, r1024, none };

// loose: the data/ directory; otherwise the number of the archive in the series.
struct demo_place {
    demo_lang lang;
    demo_res res;
    int pack = loose;
    static constexpr int loose = -1;
};

const char* demo_lang_dir(demo_lang lang);
const char* demo_res_dir(demo_res res);

class demo_disc {
public:
    explicit demo_disc(const std::string& root);

    const std::string& root() const { return root_; }

    // Loose files are written at once; pack entries are kept until finish(). Safe to call from
    // several threads at once, for different names.
    bool add(const demo_place& where, const std::string& name, const std::string& bytes);
    // The disk path of a loose file of the place, its directories created, for writers that
    // make their own file (movies).
    std::string loose_path(const demo_place& where, const std::string& name);
    // The disk path of a file in a movie directory ("res_small" or "res_large").
    std::string movie_path(const std::string& size_dir, const std::string& name);

    // Whether a file of that name was added for the resolution, in any set, loose or packed.
    bool holds(demo_res res, const std::string& name);

    // Writes the archives, entries in name order. False if any write failed.
    bool finish();

private:
    std::string place_dir(const demo_place& where) const;
    bool write_file(const std::string& path, const std::string& bytes);
    std::string make_parent(const std::string& path);

    void fail();

    std::string root_;
    std::mutex mutex_; // guards packs_, added_ and ok_
    std::map<std::string, std::vector<tb_pack_file>> packs_;
    std::set<std::pair<demo_res, std::string>> added_;
    bool ok_ = true;
};
