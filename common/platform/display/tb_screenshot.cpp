// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_screenshot.h"

#include "platform/system/tb_user_folders.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int most_names_per_second = 1000;

void make_folders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
    mkdir(path.c_str(), 0777);
}

// A new file of folder, opened for writing, that no other file had the name of.
FILE* create_new_file(const std::string& folder, std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (int counter = 1; counter <= most_names_per_second; ++counter) {
        path = folder + "/" + tb_screenshot_name(local, counter);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fdopen(fd, "wb");
        if (errno != EEXIST)
            return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

bool write_png(FILE* file, const std::vector<uint32_t>& pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(size_t(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = &pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = png_byte(in[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(in[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(in[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string tb_screenshot_folder()
{
    const std::string pictures = tb_pictures_folder();
    return pictures.empty() ? "" : pictures + "/Brimdisc";
}

std::string tb_screenshot_name(const std::tm& t, int counter)
{
    char text[64];
    std::snprintf(text, sizeof text, "brimdisc-%04d-%02d-%02d-%02d%02d%02d-%d.png", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, counter);
    return text;
}

std::string tb_save_screenshot(const std::string& folder, const std::vector<uint32_t>& pixels, int width, int height,
                               std::string& error)
{
    if (folder.empty() || width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
        error = folder.empty() ? "no pictures folder" : "no picture";
        return {};
    }
    make_folders(folder);
    std::string path;
    FILE* file = create_new_file(folder, path);
    if (!file) {
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return {};
    }
    const bool written = write_png(file, pixels, width, height);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        unlink(path.c_str());
        error = "cannot write " + path;
        return {};
    }
    return path;
}
