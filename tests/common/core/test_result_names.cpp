// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tb_result_codes.h"
#include "core/tb_result_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using name_function = const char* (*)(uint32_t);

// One lookup and the name it must give. The function is part of the case because the same code
// means different things to different tables: 0x800401F0 is DDERR_NOTINITIALIZED for dd but
// unknown to com, and 0 is a success name for dd, ds and di but unknown to com. The table field
// only labels a failure.
struct name_case {
    const char* table;
    name_function lookup;
    uint32_t code;
    const char* name;
};

// Values written out as the SDK headers compose them, so a slip in our constants shows up here.
const name_case name_cases[] = {
    {"dd", dd_result_name, 0, "DD_OK"},
    {"dd", dd_result_name, 0x88760000u + 450, "DDERR_SURFACELOST"},
    {"dd", dd_result_name, 0x88760000u + 587, "DDERR_WRONGMODE"},
    {"dd", dd_result_name, 0x88760000u + 581, "DDERR_EXCLUSIVEMODEALREADYSET"},
    {"dd", dd_result_name, 0x88760000u + 699, "DDERR_DEVICEDOESNTOWNSURFACE"},
    {"dd", dd_result_name, 0x80004005u, "DDERR_GENERIC"},
    {"dd", dd_result_name, 0x80070057u, "DDERR_INVALIDPARAMS"},
    {"dd", dd_result_name, 0x800401F0u, "DDERR_NOTINITIALIZED"},
    {"dd", dd_result_name, 0x88760000u + 451, "Unknown error"},
    {"dd", dd_result_name, 0x80004002u, "Unknown error"},
    {"ds", ds_result_name, 0, "DS_OK"},
    {"ds", ds_result_name, 0x0878000Au, "DS_NO_VIRTUALIZATION"},
    {"ds", ds_result_name, 0x8878000Au, "DSERR_ALLOCATED"},
    {"ds", ds_result_name, 0x88780096u, "DSERR_BUFFERLOST"},
    {"ds", ds_result_name, 0x80040110u, "DSERR_NOAGGREGATION"},
    {"ds", ds_result_name, 0x80004001u, "DSERR_UNSUPPORTED"},
    {"ds", ds_result_name, 0x80070005u, "DSERR_ACCESSDENIED"},
    {"ds", ds_result_name, 0x88760000u + 450, "Unknown error"},
    {"com", com_result_name, 0, "Unknown error"},
    {"com", com_result_name, 0x80004001u, "E_NOTIMPL"},
    {"com", com_result_name, 0x8000000Au, "E_PENDING"},
    {"com", com_result_name, 0x8000FFFFu, "E_UNEXPECTED"},
    {"com", com_result_name, 0x8007000Eu, "E_OUTOFMEMORY"},
    {"com", com_result_name, 0x8000401Bu, "CO_E_LAUNCH_PERMSSION_DENIED"},
    {"com", com_result_name, 0x80004023u, "CO_E_MSI_ERROR"},
    {"com", com_result_name, 0x800401F0u, "Unknown error"},
    {"di", di_result_name, 0, "DI_OK"},
    {"di", di_result_name, 1, "DI_NOTATTACHED"},
    {"di", di_result_name, 0x80070002u, "DIERR_NOTFOUND"},
    {"di", di_result_name, 0x80070005u, "DIERR_OTHERAPPHASPRIO"},
    {"di", di_result_name, 0x8007001Eu, "DIERR_INPUTLOST"},
    {"di", di_result_name, 0x8007000Cu, "DIERR_NOTACQUIRED"},
    {"di", di_result_name, 0x8004020Au, "DIERR_REPORTFULL"},
    {"di", di_result_name, 0x80040154u, "DIERR_DEVICENOTREG"},
    {"di", di_result_name, 5, "Unknown error"},
};

TEST(result_names, name_each_code_as_the_sdk_does)
{
    // The lookups return C strings, so the text is compared; EXPECT_EQ would compare the pointers.
    for (const name_case& c : name_cases)
        EXPECT_STREQ(c.lookup(c.code), c.name) << c.table << " 0x" << std::hex << c.code;
}

// Compares the constants themselves with literal values, which the lookups above never touch
// directly. DDERR_SURFACELOST, for example, is 0x88760000 + 450, and 450 is 0x1C2, which gives
// 0x887601C2.
TEST(result_names, returned_codes_carry_their_sdk_values)
{
    struct code_case {
        uint32_t code;
        uint32_t sdk_value;
    } cases[] = {
        {DDERR_SURFACELOST, 0x887601C2u}, {DDERR_UNSUPPORTEDMODE, 0x8876024Eu}, {DDERR_NOTFOUND, 0x887600FFu},
        {DSERR_BUFFERLOST, 0x88780096u},  {DSERR_NODRIVER, 0x88780078u},        {DSERR_BADFORMAT, 0x88780064u},
        {E_POINTER, 0x80004003u},         {E_INVALIDARG, 0x80070057u},          {DDERR_INVALIDOBJECT, 0x88760082u},
    };
    for (const code_case& c : cases)
        EXPECT_EQ(c.code, c.sdk_value);
}

// Every name sits in one of these ranges of codes; scanning them finds each table's names, each
// exactly once, and nothing else.
std::vector<uint32_t> candidate_codes()
{
    // The ranges must not overlap: a named code listed twice would be counted as two hits for one
    // name and fail the test below.
    std::vector<uint32_t> codes;
    auto add_range = [&codes](uint32_t first, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            codes.push_back(first + i);
    };
    add_range(0, 0x20);
    add_range(0x08780000u, 0x100);
    add_range(0x80000000u, 0x20);
    add_range(0x80004000u, 0x100);
    // Ends exactly at 0x8000FFFF, the code of E_UNEXPECTED.
    add_range(0x8000FFF0u, 0x10);
    add_range(0x80040000u, 0x300);
    add_range(0x80070000u, 0x800);
    add_range(0x88760000u, 0x400);
    add_range(0x88780000u, 0x100);
    return codes;
}

// Two counts are needed to tell the faults apart. A name that is missing, or whose code lies
// outside the ranges, lowers both; two codes with the same name leave found one short of hits.
// Adding a name to a table means raising its number here and, if its code is in none of the
// ranges, extending candidate_codes().
TEST(result_names, every_table_holds_its_full_set_of_distinct_names)
{
    struct table_case {
        const char* table;
        name_function lookup;
        size_t names;
    } tables[] = {
        {"dd", dd_result_name, 120},
        {"ds", ds_result_name, 19},
        {"com", com_result_name, 41},
        {"di", di_result_name, 35},
    };
    const std::vector<uint32_t> codes = candidate_codes();
    for (const table_case& t : tables) {
        std::set<std::string> found;
        size_t hits = 0;
        for (uint32_t code : codes) {
            // Copied into a std::string so that the set tells names apart by their text and not by
            // address.
            std::string name = t.lookup(code);
            // This text is how a lookup reports a miss. If the fallback were worded differently,
            // all 4688 candidate codes would count as hits.
            if (name != "Unknown error") {
                found.insert(name);
                ++hits;
            }
        }
        EXPECT_EQ(found.size(), t.names) << t.table;
        EXPECT_EQ(hits, t.names) << t.table;
    }
}

} // namespace
