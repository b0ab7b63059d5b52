// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first track of a disc read sector by sector as raw 2352-byte sectors (sync, header, data,
// error codes), through libcdio: from a drive, or from a cue sheet with its .bin, which libcdio's
// image driver reads as if it were a drive. A sector that fails is read again, up to attempts
// times in all; from the first retry on, the drive is asked to spin at its slowest speed, where
// a scratched disc reads best. A cue sheet and the file it names must be regular files (a pipe
// in their place is refused, never waited on).
#include <cstdint>
#include <functional>
#include <string>

typedef struct _CdIo CdIo_t;

class tb_disc_reader {
public:
    static constexpr int attempts = 5;
    static constexpr size_t raw_sector = 2352;

    // For tests: true makes this attempt at reading the sector (counted from the track's start,
    // attempts from 0) fail as a damaged disc's would.
    using fault = std::function<bool(uint32_t sector, int attempt)>;

    explicit tb_disc_reader(const std::string& device, fault inject = {});
    tb_disc_reader(const tb_disc_reader&) = delete;
    tb_disc_reader& operator=(const tb_disc_reader&) = delete;
    ~tb_disc_reader();

    // Open, with a data track first.
    bool is_valid() const { return sectors_ > 0; }
    // The first track's length in sectors.
    uint32_t sectors() const { return sectors_; }
    // The sector's raw bytes into out (raw_sector bytes); false when every attempt failed, out
    // then holding zeros.
    bool read_raw(uint32_t sector, char* out);
    // Attempts after a first one that failed, so far.
    uint64_t retries() const { return retries_; }

private:
    bool read_once(uint32_t sector, char* out) const;

    CdIo_t* cdio_ = nullptr;
    bool image_ = false;
    bool slowed_ = false;
    int32_t first_ = 0;
    uint32_t sectors_ = 0;
    uint64_t retries_ = 0;
    fault inject_;
};
