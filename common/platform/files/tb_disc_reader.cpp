// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/tb_disc_reader.h"

#include "platform/files/tb_disc_image.h"
#include "platform/files/tb_regular_file.h"

#include <cdio/cdio.h>
#include <cdio/mmc_ll_cmds.h>

#include <cstring>

namespace {

bool is_sheet(const std::string& name)
{
    return name.size() > 4 &&
           (name.compare(name.size() - 4, 4, ".cue") == 0 || name.compare(name.size() - 4, 4, ".CUE") == 0);
}

bool regular(const std::string& path)
{
    return tb_regular_file(path, tb_regular_file::mode::read).is_valid();
}

} // namespace

tb_disc_reader::tb_disc_reader(const std::string& device, fault inject) : inject_(std::move(inject))
{
    image_ = is_sheet(device);
    // The image driver opens the sheet and its .bin by name and would wait on a pipe, so both
    // are seen to be regular files first.
    const std::string bin = image_ ? tb_disc_image::bin_of_sheet(device) : "";
    if (image_ && (bin.empty() || !regular(device) || !regular(bin)))
        return;
    cdio_ = image_ ? cdio_open_cue(device.c_str()) : cdio_open(device.c_str(), DRIVER_DEVICE);
    if (!cdio_)
        return;
    const char* source = cdio_get_arg(cdio_, "source");
    if (image_ && (!source || source != bin))
        return;
    const track_t first = cdio_get_first_track_num(cdio_);
    if (first == CDIO_INVALID_TRACK || cdio_get_track_format(cdio_, first) != TRACK_FORMAT_DATA)
        return;
    const lsn_t start = cdio_get_track_lsn(cdio_, first);
    const lsn_t last = cdio_get_track_last_lsn(cdio_, first);
    if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
        return;
    first_ = start;
    sectors_ = uint32_t(last - start + 1);
}

tb_disc_reader::~tb_disc_reader()
{
    if (cdio_)
        cdio_destroy(cdio_);
}

bool tb_disc_reader::read_once(uint32_t sector, char* out) const
{
    const lsn_t at = lsn_t(first_ + int32_t(sector));
    // An image's sectors are its file's bytes; a drive hands out a data sector whole only when
    // asked for every part of it.
    if (image_)
        return cdio_read_audio_sectors(cdio_, out, at, 1) == DRIVER_OP_SUCCESS;
    return mmc_read_cd(cdio_, out, at, 0, false, true, 3, true, true, 0, 0, uint16_t(raw_sector), 1) ==
           DRIVER_OP_SUCCESS;
}

bool tb_disc_reader::read_raw(uint32_t sector, char* out)
{
    if (!cdio_ || sector >= sectors_)
        return false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            ++retries_;
            if (!slowed_)
                cdio_set_speed(cdio_, 1);
            slowed_ = true;
        }
        const bool failed = inject_ && inject_(sector, attempt);
        if (!failed && read_once(sector, out))
            return true;
    }
    std::memset(out, 0, raw_sector);
    return false;
}
