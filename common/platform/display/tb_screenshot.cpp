// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_screenshot.h"

#include "platform/display/tb_local_time.h"
#include "platform/files/tb_path_text.h"
#include "platform/files/tb_regular_file.h"
#include "platform/system/tb_user_folders.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Saves a picture as a PNG under a name that was free. tb_save_screenshot checks the picture,
// makes the folder and has create_new_file open the first free name; write_png then sends the rows
// through libpng, which hands the encoded bytes to write_to_file for that same open file. When the
// encoding fails part way, the file is removed and the caller gets an empty path with a reason.
constexpr int most_names_per_second = 1000;

// A new file of folder, opened for writing, that no other file had the name of; null with
// error set when there is none.
std::unique_ptr<tb_regular_file> create_new_file(const std::string& folder, std::string& path, std::string& error)
{
    const std::tm local = tb_local_time(std::time(nullptr));
    // Opening the file is itself the test for a free name, with no separate check beforehand. With
    // counters 1 and 2 taken, the third pass opens the name ending in -3.
    for (int counter = 1; counter <= most_names_per_second; ++counter) {
        path = folder + "/" + tb_screenshot_name(local, counter);
        auto file = std::make_unique<tb_regular_file>(path, tb_regular_file::mode::create_new);
        if (file->is_valid())
            return file;
        // Only a taken name is worth another try; any other failure ends the search at once with
        // its own reason.
        if (!file->is_taken()) {
            error = file->failure();
            return nullptr;
        }
    }
    error = "every name of this second is taken";
    return nullptr;
}

void write_to_file(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<tb_regular_file*>(png_get_io_ptr(png));
    // The temporary string is destroyed before png_error runs, which matters because png_error
    // leaves by longjmp.
    if (!file->write(std::string(reinterpret_cast<const char*>(data), length)))
        png_error(png, "write failed");
}

// Given a null flush function, libpng may use its default, which treats the io pointer as a FILE;
// here it is a tb_regular_file.
void flush_nothing(png_structp) {}

bool write_png(tb_regular_file& file, const std::vector<uint32_t>& pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before setjmp, so a jump back finds it still in scope and the return frees it.
    std::vector<png_byte> row(size_t(width) * 3);
    // An error in the libpng calls below, a failed write included, comes back here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, write_to_file, flush_nothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = &pixels[size_t(y) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low byte: 0xFF336699 gives 0x33, 0x66 and 0x99, and the alpha
            // drops out.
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
    // The exact size match keeps the row indexing in write_png within the vector.
    if (folder.empty() || width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
        error = folder.empty() ? "no pictures folder" : "no picture";
        return {};
    }
    std::error_code ec;
    // The result is not looked at: a folder that could not be made shows up as a failed creation
    // below.
    std::filesystem::create_directories(tb_path_from_text(folder), ec);
    std::string path, reason;
    std::unique_ptr<tb_regular_file> file = create_new_file(folder, path, reason);
    if (!file) {
        error = "cannot create a file in " + folder + ": " + reason;
        return {};
    }
    const bool written = write_png(*file, pixels, width, height);
    file.reset();
    if (!written) {
        std::filesystem::remove(tb_path_from_text(path), ec);
        error = "cannot write " + path;
        return {};
    }
    return path;
}
