// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/verify_digest.h"

#include "platform/files/tb_regular_file.h"

#include <gcrypt.h>
#include <zlib.h>

#include <memory>

namespace {

// Reads a file once, in pieces of at most 1 << 20 = 1048576 bytes, and feeds each piece to zlib's
// CRC-32 and to one libgcrypt handle that computes MD5 and SHA-1 together. The results are written
// to the caller's digest only after the last piece, so a failure leaves it as it was.
constexpr size_t chunk = 1 << 20;

std::string hex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // High half first, two digits a byte: 0x0a gives "0a".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

struct hash_closer {
    void operator()(gcry_md_handle* h) const { gcry_md_close(h); }
};
using hash_ptr = std::unique_ptr<gcry_md_handle, hash_closer>;

hash_ptr open_hashes()
{
    // The library wants its version checked once before use; the hashes need no secure memory.
    static const bool ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
    gcry_md_hd_t h = nullptr;
    if (gcry_md_open(&h, GCRY_MD_MD5, 0) != 0 || gcry_md_enable(h, GCRY_MD_SHA1) != 0) {
        // No hash_ptr owns the handle yet, so it is closed by hand.
        gcry_md_close(h);
        return nullptr;
    }
    return hash_ptr(h);
}

} // namespace

bool digest_file(const std::string& path, verify_digest& out, std::string& error)
{
    tb_regular_file file(path, tb_regular_file::mode::read);
    hash_ptr hashes = open_hashes();
    if (!file.is_valid() || !hashes) {
        error = file.is_not_regular() ? "not a regular file" : "cannot be opened";
        return false;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    std::string bytes;
    uint64_t offset = 0;
    while (offset < file.size()) {
        // An empty read before the end must count as a failure, or the offset would stop advancing
        // and the loop would not end.
        if (!file.read_at(offset, chunk, bytes) || bytes.empty()) {
            error = "cannot be read at byte " + std::to_string(offset);
            return false;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
        gcry_md_write(hashes.get(), bytes.data(), bytes.size());
        offset += bytes.size();
    }
    // Most significant byte first, so 0x0012abcd reads "0012abcd".
    const unsigned char crc_bytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    out.size = offset;
    out.crc32 = hex(crc_bytes, 4);
    // The digests, 16 and 20 bytes long, lie in memory the handle owns; hex() copies them before
    // it closes.
    out.md5 = hex(gcry_md_read(hashes.get(), GCRY_MD_MD5), 16);
    out.sha1 = hex(gcry_md_read(hashes.get(), GCRY_MD_SHA1), 20);
    return true;
}
