// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/verify_checks.h"

#include "core/tb_name_fold.h"
#include "core/tb_result_codes.h"
#include "gfx/tb_res_image.h"
#include "platform/files/tb_disk.h"
#include "platform/movie/tb_movie_stream.h"
#include "player/tbd_config.h"
#include "sound/tb_res_sound.h"

#include <cstring>

namespace {

// What is wrong with the file's bytes, empty when nothing is; more problems may be added.
using file_check = std::string (*)(verify_worker& worker, const verify_job& job, const std::string& bytes,
                                   std::vector<verify_problem>& more);

// Compares the folded forms of both endings. The length test must come first: for a name shorter
// than the suffix the subtraction would wrap and substr() would throw. For "A.BMP" and ".bmp" the
// part compared starts at index 1.
bool ends_with(const std::string& name, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return name.size() >= n && tb_fold_name(name.substr(name.size() - n)) == tb_fold_name(suffix);
}

std::string check_picture(verify_worker&, const verify_job& job, const std::string& bytes, std::vector<verify_problem>&)
{
    // The type is taken from the file's name, not from its bytes.
    const uint32_t type = tb_res_image::image_type(job.name);
    if (tb_res_image(bytes, type).IsValid())
        return "";
    // Everything that is neither BMP nor PPM is called JPEG, which holds because checks sends no
    // other extensions here.
    const char* kind = type == tb_image_bmp ? "BMP" : type == tb_image_ppm ? "PPM" : "JPEG";
    return std::string("decoder: not a picture the player's ") + kind + " decoder takes";
}

std::string check_sound(verify_worker&, const verify_job&, const std::string& bytes, std::vector<verify_problem>&)
{
    return tb_res_sound(bytes).IsValid() ? "" : "decoder: not a sound the player's WAVE decoder takes";
}

// Gives the movie decoder a 32-bit picture in plain memory to draw into, so that no window is
// needed. Nothing reads the pixels afterwards.
struct memory_surface : tb_movie_target {
    tb_pixels format;
    std::vector<uint8_t> memory;
    memory_surface(int32_t w, int32_t h)
    {
        // The pitch is in bytes: a 640x480 movie has rows of 2560 bytes and needs 1,228,800 in
        // all. The data pointer stays null here and is filled in by lock().
        format = {nullptr, w * 4, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF};
        memory.resize(size_t(format.pitch) * size_t(h));
    }
    bool lock(tb_pixels& out) override
    {
        out = format;
        out.data = memory.data();
        return true;
    }
    void unlock() override {}
};

// Accepts the sound and drops it. The queue always reports 0 frames, so the output never looks
// full to the stream.
struct counting_sound : tb_movie_sound_output {
    bool start(int rate, int channels) override { return rate > 0 && channels > 0; }
    void write(const int16_t*, size_t) override {}
    size_t queued_frames() override { return 0; }
    void set_paused(bool) override {}
    void clear() override {}
};

// A RIFF file says how long it is; one that ends sooner was cut short.
std::string riff_cut(const std::string& bytes)
{
    // Anything too short for the header or without the RIFF mark is left for the decoder to judge.
    if (bytes.size() < 8 || bytes.compare(0, 4, "RIFF") != 0)
        return "";
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The length field is little-endian and leaves out the first 8 bytes, which are added back. E8
    // 03 00 00 is 1000, so the file should have 1008 bytes, and one of 600 gives "truncated at
    // byte 600 of 1008". The sum is made in 64 bits because the largest field value plus 8 would
    // wrap in 32.
    const uint64_t claimed = 8 + (uint64_t(b[4]) | uint64_t(b[5]) << 8 | uint64_t(b[6]) << 16 | uint64_t(b[7]) << 24);
    // Extra bytes after the claimed end are accepted.
    if (claimed <= bytes.size())
        return "";
    return "truncated at byte " + std::to_string(bytes.size()) + " of " + std::to_string(claimed);
}

// Decodes every frame and the sound to the end, on a clock that never waits.
std::string decode_movie(const std::string& native)
{
    // The clock and the sound output are declared before the stream that is given their addresses,
    // so they outlive it.
    tb_movie_test_clock clock;
    counting_sound sound;
    tb_movie_stream stream(&clock);
    int32_t width = 0, height = 0;
    if (stream.open(native, &sound) != S_OK || stream.video_format(width, height) != S_OK)
        return "decoder: not a movie the player opens";
    memory_surface surface(width, height);
    uint32_t result = S_OK;
    auto sample = stream.create_sample(surface, result);
    if (!sample)
        return "decoder: its pictures cannot be shown";
    stream.seek(0);
    stream.set_running(true);
    // Both S_OK and MS_S_PENDING keep the loop going; it is left at the end of the stream or at
    // the first other result.
    for (;;) {
        const uint32_t shown = sample->update(0);
        if (shown == MS_S_ENDOFSTREAM)
            return "";
        // The stream's time is in units of 100 ns, so 25,000,000 is reported as 2500 ms.
        if (shown != S_OK && shown != MS_S_PENDING)
            return "decoder: stops at " + std::to_string(stream.time() / 10000) + " ms";
    }
}

std::string check_movie(verify_worker& worker, const verify_job& job, const std::string& bytes,
                        std::vector<verify_problem>&)
{
    // Tested before decoding, since the exact point of the cut says more than a decoder error. The
    // bytes serve this test alone; the decoder opens the movie by its path.
    if (std::string cut = riff_cut(bytes); !cut.empty())
        return cut;
    std::string native;
    if (!worker.movie_path(job, native))
        return "the player plays movies only from directories, not from archives";
    return decode_movie(native);
}

// Tells file names from ordinary settings by their extension; a value with any other ending is not
// looked up.
bool names_a_file(const std::string& value)
{
    for (const char* kind : {".bmp", ".ppm", ".jpg", ".jpeg", ".wav", ".avi", ".ini", ".fnt"})
        if (ends_with(value, kind))
            return true;
    return false;
}

// A value naming a file is found as written, or in the config's own folder.
std::string check_config(verify_worker& worker, const verify_job& job, const std::string& bytes,
                         std::vector<verify_problem>& more)
{
    // Keeps the trailing slash: "a/b/config.ini" gives "a/b/". Without a slash, npos + 1 wraps to
    // 0 and the folder is empty.
    const std::string folder = job.name.substr(0, job.name.rfind('/') + 1);
    const tbd_config config(bytes);
    for (const auto& [key, value] : config.entries()) {
        if (!names_a_file(value))
            continue;
        if (!worker.found_everywhere(job, value) && !worker.found_everywhere(job, folder + value))
            more.push_back({value, job.source, "named by " + job.name + " but not found"});
    }
    // The findings are already in more, one for each value not found.
    return "";
}

struct check_row {
    const char* suffix;
    file_check check;
};

// Searched from the top by check(), where the first matching suffix wins. A file matching none is
// only read, which still checks that it can be.
constexpr check_row checks[] = {
    {".bmp", check_picture}, {".ppm", check_picture}, {".jpg", check_picture},      {".jpeg", check_picture},
    {".wav", check_sound},   {".avi", check_movie},   {"config.ini", check_config},
};

} // namespace

// Each prefix gets one loader, made on first use and kept for later jobs. This and the worker's
// other caches are filled without a lock, so a worker belongs to one thread at a time.
tb_fileloader_path& verify_worker::directory(const std::string& prefix)
{
    auto& loader = directories_[prefix];
    if (!loader)
        loader = std::make_unique<tb_fileloader_path>(prefix);
    return *loader;
}

bool verify_worker::read(const verify_job& job, std::string& bytes, std::string& problem)
{
    // An empty archive path marks a file lying in a directory.
    if (job.archive.empty()) {
        if (directory(job.directory).read_range(job.name, 0, uint32_t(job.size), bytes))
            return true;
        problem = "cannot be read";
        return false;
    }
    auto& archive = archives_[job.archive];
    if (!archive)
        archive = std::make_unique<tb_pack_archive>(job.archive);
    // An archive that failed to open stays cached, so later jobs in it report the same problem
    // without opening it again. The index is tested before it is used on the entry list.
    if (!archive->is_valid() || job.entry >= archive->entries().size()) {
        problem = "its archive cannot be opened";
        return false;
    }
    if (archive->read(archive->entries()[job.entry], bytes))
        return true;
    problem = archive->last_failure() == tb_pack_archive::failure::crc_mismatch ? "CRC-32 mismatch"
                                                                                : "cannot be read from the archive";
    return false;
}

std::vector<verify_problem> verify_worker::check(const verify_job& job)
{
    std::vector<verify_problem> problems;
    std::string bytes, what;
    // Without the bytes there is nothing to decode, so a read failure is the only problem
    // reported.
    if (!read(job, bytes, what)) {
        problems.push_back({job.name, job.source, what});
        return problems;
    }
    for (const check_row& row : checks) {
        if (!ends_with(job.name, row.suffix))
            continue;
        what = row.check(*this, job, bytes, problems);
        // Put in front, so that the file's own fault comes before the findings its check added.
        if (!what.empty())
            problems.insert(problems.begin(), {job.name, job.source, what});
        break;
    }
    return problems;
}

bool verify_worker::movie_path(const verify_job& job, std::string& native)
{
    // A member of an archive has no path of its own on disk, which check_movie() reports as a
    // problem.
    if (!job.archive.empty() || !directory(job.directory).get_path(job.name, native))
        return false;
    native = tb_disk::native_path(native);
    return true;
}

// True when the name is found in each variant the job belongs to; one miss is enough for false,
// and a job without variants gives true.
bool verify_worker::found_everywhere(const verify_job& job, const std::string& name)
{
    for (size_t v : job.variants) {
        auto& sources = variants_[v];
        // A variant's sources are set up when first needed and then reused for later lookups.
        if (!sources) {
            sources = std::make_unique<tool_sources>();
            sources->add_root(plan_.root, plan_.variants[v]);
        }
        uint32_t size = 0;
        // The size itself is not used; the call serves as the test for existence.
        if (!sources->files().get_size(name, size))
            return false;
    }
    return true;
}
