// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/tb_movie_io.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace {
// The demuxer's reads come in pieces of this size (a few CD sectors).
constexpr int buffer_size = 32 * 1024;
} // namespace

// Puts the file behind an I/O context whose read and seek callbacks share position_.
bool tb_movie_io::open(const std::string& native)
{
    context_.reset();
    position_ = 0;
    if (!file_.open(native) || !file_.size(size_))
        return false;
    tb_av_memory_ptr buffer(static_cast<uint8_t*>(av_malloc(buffer_size)));
    if (!buffer)
        return false;
    // Both callbacks get this object back as opaque, so it must stay at one address while the
    // context is in use.
    context_.reset(
        avio_alloc_context(buffer.get(), buffer_size, 0, this, &tb_movie_io::read, nullptr, &tb_movie_io::seek));
    if (!context_)
        return false;
    buffer.release(); // the context holds it now, and may replace it
    return true;
}

int tb_movie_io::read(void* opaque, uint8_t* buffer, int size)
{
    auto& io = *static_cast<tb_movie_io*>(opaque);
    if (size <= 0)
        return 0;
    const size_t got = io.file_.read_some(io.position_, size_t(size), reinterpret_cast<char*>(buffer));
    // Nothing read at or past size_ is the normal end; nothing read before it is reported as an
    // I/O error.
    if (got == 0)
        return io.position_ >= io.size_ ? AVERROR_EOF : AVERROR(EIO);
    io.position_ += got;
    return int(got);
}

int64_t tb_movie_io::seek(void* opaque, int64_t offset, int whence)
{
    auto& io = *static_cast<tb_movie_io*>(opaque);
    // The force flag may be combined with any whence, so it is masked off before the comparisons.
    whence &= ~AVSEEK_FORCE;
    // A size query leaves position_ alone.
    if (whence == AVSEEK_SIZE)
        return int64_t(io.size_);
    int64_t from = 0;
    if (whence == SEEK_CUR)
        from = int64_t(io.position_);
    else if (whence == SEEK_END)
        from = int64_t(io.size_);
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    // Tested by subtraction so that the check itself cannot overflow. From 100, an offset of -101
    // gives -1 and is refused.
    if ((offset > 0 && from > INT64_MAX - offset) || from + offset < 0)
        return AVERROR(EINVAL);
    io.position_ = uint64_t(from + offset);
    return int64_t(io.position_);
}
