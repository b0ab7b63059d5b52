// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged archive must not make the pack source allocate what its headers claim before the
// bytes arrive. The global allocation functions of this test program record the largest single
// request while a probe is armed.
#include "files/tb_fileloader_pack.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<bool> probing{false};
std::atomic<size_t> largest{0};

void* allocate(size_t size)
{
    if (probing && size > largest)
        largest = size;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size)
{
    return allocate(size);
}
void* operator new[](size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

namespace {
struct claim_case {
    const char* what;
    zip_entry entry;
};

void PrintTo(const claim_case& c, std::ostream* os)
{
    *os << c.what;
}

zip_entry claiming(zip_entry e, uint32_t uncompressed)
{
    e.uncompressed_size = uncompressed;
    return e;
}

class pack_allocation : public testing::TestWithParam<claim_case> {};

TEST_P(pack_allocation, a_gigabyte_claim_over_a_few_bytes_fails_without_the_gigabyte)
{
    temp_dir dir;
    dir.write("data00.pak", build_zip({GetParam().entry}));
    tb_fileloader_pack pack(dir.file("data"));
    ASSERT_EQ(pack.count(), 1u);
    uint32_t size = 0;
    ASSERT_TRUE(pack.get_size("a.bin", size));
    EXPECT_EQ(size, 1u << 30);

    std::string out;
    largest = 0;
    probing = true;
    bool read = pack.read_range("a.bin", 0, UINT32_MAX, out);
    probing = false;
    EXPECT_FALSE(read);
    EXPECT_LT(largest.load(), size_t(1) << 20);
    EXPECT_GT(largest.load(), 0u);
}

const std::string few = "twenty-six bytes of data!!";

INSTANTIATE_TEST_SUITE_P(claims, pack_allocation,
                         testing::Values(claim_case{"stored", claiming(stored_entry("a.bin", few), 1u << 30)},
                                         claim_case{"deflated", claiming(deflated_entry("a.bin", few), 1u << 30)}));
} // namespace

class pack_true_size : public testing::TestWithParam<bool> {};

// An entry that tells its size truly is read into one buffer of that size, never copied into
// bigger ones on the way.
TEST_P(pack_true_size, an_entry_is_read_into_one_buffer_of_its_size)
{
    std::string bytes(700001, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    temp_dir dir;
    dir.write("data00.pak", build_zip({GetParam() ? deflated_entry("a.bin", bytes) : stored_entry("a.bin", bytes)}));
    tb_fileloader_pack pack(dir.file("data"));
    std::string out;
    largest = 0;
    probing = true;
    bool read = pack.read_range("a.bin", 0, UINT32_MAX, out);
    probing = false;
    ASSERT_TRUE(read);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(largest.load(), bytes.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(kinds, pack_true_size, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "deflated" : "stored"); });
