// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_gfx_texture.h"

#include "core/tb_log.h"
#include "files/tb_file.h"
#include "gfx/tb_res_image.h"
#include "gfx/tb_server_gfx.h"

#include <algorithm>

// Holds what textures share whatever draws them: the source file, the picture's size and an
// optional decoded image. get_image() keeps a decoded copy in image_, while decode_into() writes
// the pixels into memory that a callback supplies; both read through read_whole() and record the
// size. A texture is in its server's list from construction to destruction.
tb_gfx_texture::tb_gfx_texture(tb_server_gfx* server, tb_file* file) : server_(server), file_(file)
{
    server_->textures.push_back(this);
}

tb_gfx_texture::~tb_gfx_texture()
{
    if (server_)
        std::erase(server_->textures, this);
}

namespace {

bool read_whole(tb_file* file, std::string& bytes)
{
    if (file->Read(bytes, 0, -1))
        return true;
    if (file->take_failure_report())
        TB_LOG_WARNING("tb_gfx_texture, file.Read, " + file->name());
    file->mark_missing();
    return false;
}

} // namespace

tb_res_image* tb_gfx_texture::get_image()
{
    if (image_)
        return image_.get();
    std::string bytes;
    if (!read_whole(file_, bytes))
        return nullptr;
    auto image = std::make_unique<tb_res_image>(bytes, tb_res_image::image_type(file_->name()));
    // An invalid image is not kept, so the next call reads and decodes the file again.
    if (!image->IsValid()) {
        TB_LOG_WARNING("tb_gfx_texture, res_image.IsValid, ");
        return nullptr;
    }
    image_ = std::move(image);
    width_ = image_->width;
    height_ = image_->height;
    size_known_ = true;
    return image_.get();
}

bool tb_gfx_texture::decode_into(const tb_res_image::target_chooser& choose)
{
    std::string bytes;
    if (!read_whole(file_, bytes))
        return false;
    const int32_t old_width = width_, old_height = height_;
    const bool old_known = size_known_;
    // The size is stored before choose runs, because a chooser may create its target from width_
    // and height_.
    auto sized = [&](int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
        size_known_ = true;
        return choose(width, height);
    };
    const auto result = tb_res_image::decode_into(bytes, tb_res_image::image_type(file_->name()), sized);
    // Only an invalid picture falls through to the rollback; a chooser without a target returns
    // false here and keeps the new size.
    if (result != tb_res_image::decode_result::invalid)
        return result == tb_res_image::decode_result::done;
    // A picture that breaks off part way never decoded.
    width_ = old_width;
    height_ = old_height;
    size_known_ = old_known;
    TB_LOG_WARNING("tb_gfx_texture, res_image.IsValid, ");
    return false;
}

void tb_gfx_texture::drop_image()
{
    image_.reset();
    file_->drop_cache();
}

void tb_gfx_texture::release()
{
    drop_image();
}
