// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/zip_builder.h"

#include "tests/support/test_bytes.h"

#include <zlib.h>

namespace {
using test_bytes::put16;
using test_bytes::put32;
uint32_t crc_of(const std::string& bytes)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Writes the run of fields that a local header and a central directory record have in common, in
// the same order, so both always claim the same values. The date packs years since 1980, month and
// day: 21 * 512 + 1 * 32 + 1 = 0x2a21.
void put_common(std::string& out, const zip_entry& e)
{
    put16(out, 20); // version needed
    put16(out, e.flags);
    put16(out, e.method);
    put16(out, 0);      // time
    put16(out, 0x2a21); // date: 2001-01-01
    put32(out, e.crc);
    // An overriding size changes the claim in both headers, while the data written stays as long
    // as it is.
    put32(out, e.compressed_size < 0 ? uint32_t(e.data.size()) : uint32_t(e.compressed_size));
    put32(out, e.uncompressed_size);
    put16(out, uint32_t(e.name.size()));
    put16(out, 0); // extra field length
}
} // namespace

zip_entry stored_entry(const std::string& name, const std::string& content)
{
    return zip_entry{name, content, 0, 0, crc_of(content), uint32_t(content.size()), -1};
}

zip_entry deflated_entry(const std::string& name, const std::string& content)
{
    z_stream z{};
    // Negative window bits give raw deflate without zlib's header and checksum, as method 8
    // requires.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single deflate call with Z_FINISH complete.
    std::string packed(deflateBound(&z, uLong(content.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return zip_entry{name, packed, 8, 0, crc_of(content), uint32_t(content.size()), -1};
}

std::string build_zip(const std::vector<zip_entry>& entries)
{
    std::string out;
    std::vector<uint32_t> offsets;
    for (const zip_entry& e : entries) {
        // Taken before the local header is written, because the directory record must point at the
        // header's first byte.
        offsets.push_back(uint32_t(out.size()));
        put32(out, 0x04034b50);
        put_common(out, e);
        out += e.name;
        out += e.data;
    }
    uint32_t directory = uint32_t(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        put32(out, 0x02014b50);
        put16(out, 20); // version made by
        put_common(out, entries[i]);
        put16(out, 0); // comment length
        put16(out, 0); // disk number
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, offsets[i]);
        out += entries[i].name;
    }
    // Measured before the end record is appended, which is not part of the directory.
    uint32_t directory_size = uint32_t(out.size()) - directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, directory_size);
    put32(out, directory);
    put16(out, 0);
    return out;
}

std::string pattern_bytes(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    // Equal seeds give equal bytes. A zero state would stay zero, so 1 is added: seed 0 starts at
    // 1, and its first step reaches 0x42021, giving the byte 0x21.
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return out;
}
