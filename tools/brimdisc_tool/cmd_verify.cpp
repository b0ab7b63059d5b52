// SPDX-License-Identifier: GPL-3.0-or-later
// verify: reads every file the player can ask for, in every variant of the disc, through the
// player's sources and decoders, and checksums an image's track for comparison with a DAT.
#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_disc_locator.h"
#include "platform/files/tb_regular_file.h"
#include "platform/system/tb_processors.h"
#include "platform/system/tb_registry.h"
#include "platform/system/tb_terminal.h"
#include "tools/brimdisc_tool/tool_command.h"
#include "tools/brimdisc_tool/verify_pool.h"
#include "tools/brimdisc_tool/verify_report.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Checks a whole disc, named on the command line or taken from the option store, and gathers the
// findings in one verify_result. For an image, a second thread checksums the track while the
// planned file checks run, and the track is reported once that thread is joined. An optional DAT
// comparison follows. Problems from the track, the DAT, the plan and the checks are merged in that
// order, printed, written as a report if asked for, and decide the exit code.
constexpr size_t longest_dat = 64 << 20;

// The disc the option store names: the directory that holds its lang_none/.
bool stored_disc(std::string& root)
{
    std::string prefix;
    if (!read_registry_value(brimdisc_registry_key, "data_lang_none", prefix, 260))
        return false;
    fs::path path = fs::path(prefix).lexically_normal();
    // A trailing slash leaves no file name, so it is dropped first: "/mnt/disc/lang_none/" becomes
    // "/mnt/disc/lang_none", whose parent is the root "/mnt/disc". A bare "lang_none" has an empty
    // parent and gives false.
    if (!path.has_filename())
        path = path.parent_path();
    root = path.parent_path().string();
    return !root.empty();
}

std::string sectors(uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " sector" : " sectors");
}

// An image's data track: where it is and how many sectors its file system claims.
struct track_check {
    std::string disc;
    std::string file;
    // Bytes one sector takes in the data file; report_track divides by it, so it must not be 0 for
    // an open image.
    uint64_t frame = 0;
    uint64_t claimed = 0;
    bool digested = false;
    std::string error;
    dat_track track;
    dat_track sheet; // a cue sheet's own checksums; its file name is empty for an .iso
};

// Opens the image once here, so the sources that read it later share it.
bool open_image(const std::string& disc, track_check& t)
{
    const std::shared_ptr<const tb_disc_image> image = tb_disc_image::shared(disc);
    if (!image)
        return false;
    t.disc = disc;
    t.file = image->data_file();
    t.frame = image->frame_bytes();
    t.claimed = image->volume_sectors();
    t.track = {"track 1", fs::path(t.file).filename().string(), {}};
    // A data file other than the one named means the disc was named by its cue sheet, which then
    // gets checksums too.
    if (t.file != disc)
        t.sheet = {"cue sheet", fs::path(disc).filename().string(), {}};
    return true;
}

// Runs on the digest thread. A failure on the track skips the sheet, so t.error keeps the first
// failure.
void digest_track(track_check& t)
{
    t.digested = digest_file(t.file, t.track.digest, t.error) &&
                 (t.sheet.file_name.empty() || digest_file(t.disc, t.sheet.digest, t.error));
}

// The track's checksums, and whether it holds every sector its volume claims.
void report_track(const track_check& t, verify_result& result)
{
    const std::string& name = t.track.file_name;
    if (!t.digested) {
        result.problems.push_back({name, t.disc, t.error});
        return;
    }
    const uint64_t size = t.track.digest.size;
    // Only whole sectors count: at 2048 bytes each, 2045952 bytes hold 999, so a volume claiming
    // 1000 is "1 sector short". A track longer than the claim is no problem.
    if (size / t.frame < t.claimed)
        result.problems.push_back({name, t.disc, "track 1: " + sectors(t.claimed - size / t.frame) + " short"});
    if (size % t.frame)
        result.problems.push_back(
            {name, t.disc, "track 1: " + std::to_string(size % t.frame) + " bytes after the last whole sector"});
    result.tracks.push_back(t.track);
    if (!t.sheet.file_name.empty())
        result.sheet = t.sheet;
}

// False means that the DAT could not be used, with code set for the exit. A disc that differs from
// it still returns true, with the difference among the problems, so that the full result is
// printed.
bool check_dat(const std::string& dat, verify_result& result, int& code)
{
    tb_regular_file file(dat, tb_regular_file::mode::read);
    std::string text, error;
    if (!file.is_valid() || !file.read_all(longest_dat, text)) {
        code = tool_fail(dat + ": cannot be read as a DAT file");
        return false;
    }
    std::vector<dat_game> games;
    if (!read_dat(text, games, error)) {
        code = tool_fail(dat + ": not a DAT file: " + error);
        return false;
    }
    if (result.tracks.empty()) {
        result.dat_difference = "a DAT describes images; this disc is a directory";
    } else if (const dat_game* game = match_dat(games, result.tracks, result.dat_difference)) {
        result.dat_entry = game->name;
    }
    if (!result.dat_difference.empty())
        result.problems.push_back({dat, dat, result.dat_difference});
    return true;
}

void print_digest(const dat_track& t)
{
    std::printf("%s\t%s\tsize %llu\tCRC-32 %s\tMD5 %s\tSHA-1 %s\n", t.label.c_str(), t.file_name.c_str(),
                static_cast<unsigned long long>(t.digest.size), t.digest.crc32.c_str(), t.digest.md5.c_str(),
                t.digest.sha1.c_str());
}

void print(const verify_result& r)
{
    for (const dat_track& t : r.tracks)
        print_digest(t);
    if (!r.sheet.file_name.empty())
        print_digest(r.sheet);
    if (!r.dat_entry.empty())
        std::printf("DAT entry: %s\n", r.dat_entry.c_str());
    for (const verify_problem& p : r.problems)
        std::printf("%s\t%s\t%s\n", p.name.c_str(), p.source.c_str(), p.what.c_str());
    std::printf("%zu files checked, %llu bytes, %zu %s\n", r.files, static_cast<unsigned long long>(r.bytes),
                r.problems.size(), r.problems.size() == 1 ? "problem" : "problems");
}

bool write_report(const std::string& path, const verify_result& result)
{
    tb_regular_file out(path, tb_regular_file::mode::append, 0644);
    return out.is_valid() && out.replace(report_json(result));
}

} // namespace

int run_verify(tool_args& args)
{
    std::string dat, report;
    std::vector<std::string> named;
    const bool has_dat = args.take_value("--dat", dat);
    const bool has_report = args.take_value("--report", report);
    if (!args.positional(named) || named.size() > 1)
        return tool_fail(!args.error.empty() ? args.error : "verify takes one disc, a directory or an image",
                         tool_usage);
    verify_result result;
    if (named.empty() && !stored_disc(result.disc))
        return tool_fail("the option store " + registry_store_path() + " names no disc; name one to verify");
    if (!named.empty())
        result.disc = named[0];
    if (!tb_disc_locator::is_disc(result.disc))
        return tool_fail(result.disc + " is not a disc: it has no lang_none/ directory");

    // The track's checksums are worked out beside the files' checks, on a thread of their own.
    track_check image;
    std::thread digest;
    if (fs::is_regular_file(result.disc)) {
        if (!open_image(result.disc, image))
            return tool_fail(result.disc + ": not a disc image the player reads");
        // std::ref hands over image itself, not a copy, so nothing here may touch it before the
        // join. Nor may a return come in between: destroying a std::thread that is still joinable
        // ends the program.
        digest = std::thread(digest_track, std::ref(image));
    }
    const verify_plan plan = plan_verify(result.disc);
    const auto checked = run_checks(plan, tb_usable_processors(), tb_error_output_is_terminal());
    if (digest.joinable()) {
        digest.join();
        // Must come before check_dat, which compares the tracks added here.
        report_track(image, result);
    }
    int code = tool_ok;
    // An unusable DAT ends the run before the result is printed or a report is written.
    if (has_dat && !check_dat(dat, result, code))
        return code;
    result.problems.insert(result.problems.end(), plan.problems.begin(), plan.problems.end());
    for (const std::vector<verify_problem>& found : checked)
        result.problems.insert(result.problems.end(), found.begin(), found.end());
    result.files = plan.jobs.size();
    result.bytes = plan.bytes;
    print(result);
    // Comes after printing, so the result is still shown when the report cannot be written; that
    // failure alone makes the run fail.
    if (has_report && !write_report(report, result))
        return tool_fail(report + ": the report cannot be written");
    return result.problems.empty() ? tool_ok : tool_failed;
}
