// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_font_file.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

// Asks fontconfig for the bold upright face of one family and accepts the answer only if family
// and weight match and it names a file. Owners free the configuration and patterns on every return
// path.
constexpr const char* family = "DejaVu Sans";

struct pattern_deleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using pattern_owner = std::unique_ptr<FcPattern, pattern_deleter>;

struct config_deleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using config_owner = std::unique_ptr<FcConfig, config_deleter>;

// The text of a string property of a matched font, empty when it has none.
std::string text_of(const FcPattern* font, const char* property)
{
    // The string belongs to the pattern, so it is returned as a copy that outlives it.
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, property, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

} // namespace

bool demo_find_font_file(std::string& path, std::string& error)
{
    config_owner config(FcInitLoadConfigAndFonts());
    pattern_owner wanted(FcPatternCreate());
    if (!config || !wanted) {
        error = "fontconfig could not be set up";
        return false;
    }
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(wanted.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern: first
    // the configuration's rules, then defaults for what is still unset.
    FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    pattern_owner font(FcFontMatch(config.get(), wanted.get(), &result));
    int weight = 0;
    // fontconfig answers with its nearest face; only the face itself will do.
    if (!font || text_of(font.get(), FC_FAMILY) != family ||
        FcPatternGetInteger(font.get(), FC_WEIGHT, 0, &weight) != FcResultMatch || weight != FC_WEIGHT_BOLD ||
        text_of(font.get(), FC_FILE).empty()) {
        error = std::string("fontconfig has no ") + family + " Bold (Debian's fonts-dejavu-core)";
        return false;
    }
    // path is set only on success; the failing returns set error and leave path alone.
    path = text_of(font.get(), FC_FILE);
    return true;
}
