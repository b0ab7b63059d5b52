#include "tb_gfx_texture.h"

#include "tb_file.h"
#include "tb_log.h"
#include "tb_res_image.h"
#include "tb_server_gfx.h"

#include <algorithm>

tb_gfx_texture::tb_gfx_texture(tb_server_gfx* server, tb_file* file) : server_(server), file_(file)
{
    server_->textures.push_back(this);
}

tb_gfx_texture::~tb_gfx_texture()
{
    if (server_)
        std::erase(server_->textures, this);
}

tb_res_image* tb_gfx_texture::get_image()
{
    if (image_)
        return image_.get();
    std::string bytes;
    if (!file_->Read(bytes, 0, -1)) {
        if (file_->take_failure_report())
            TB_LOG_WARNING("tb_gfx_texture, file.Read, " + file_->name());
        file_->mark_missing();
        return nullptr;
    }
    auto image = std::make_unique<tb_res_image>(bytes, tb_res_image::image_type(file_->name()));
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

void tb_gfx_texture::drop_image()
{
    image_.reset();
    file_->drop_cache();
}

void tb_gfx_texture::release()
{
    drop_image();
}
