// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte source a movie is demuxed from: a file of the disk layer (on disk or inside a disc
// image) behind the codec library's I/O context, with reads, seeks and the file's size.
#include "platform/files/tb_disk.h"
#include "platform/movie/tb_av_ptr.h"

#include <cstdint>
#include <string>

class tb_movie_io {
public:
    tb_movie_io() = default;
    tb_movie_io(const tb_movie_io&) = delete;
    tb_movie_io& operator=(const tb_movie_io&) = delete;

    // Opens the file at the native path; false when it is no readable regular file.
    bool open(const std::string& native);
    // The context to set as a format context's pb; it lives as long as this object.
    AVIOContext* context() const { return context_.get(); }

private:
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    tb_disk_file file_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    tb_av_io_ptr context_;
};
