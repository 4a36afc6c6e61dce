/*
 * Finds the font file for the host's own text, first through fontconfig and then at a fixed path.
 * AskFontconfig answers an empty path for every kind of failure, from a configuration that does
 * not load to a match of the wrong face, so all of them lead to the fallback. Only when that is no
 * regular file either does the search throw.
 */
#include "font_file.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "host_error.h"

namespace host {
namespace {

// These deleters let every early return below release what fontconfig handed out.
struct ConfigCloser {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// A file fontconfig matches to the family, or nothing: its match for a family
// it lacks is some other font, which is no match here.
std::filesystem::path AskFontconfig() {
    // A configuration loaded for this search alone. Declared first, it is destroyed after the
    // patterns.
    std::unique_ptr<FcConfig, ConfigCloser> config(FcInitLoadConfigAndFonts());
    if (!config) return {};
    std::unique_ptr<FcPattern, PatternCloser> pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kHostFontFamily)));
    if (!pattern) return {};
    FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>("Book"));
    // Both substitutions must be done before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternCloser> match(FcFontMatch(config.get(), pattern.get(), &result));
    if (!match || result != FcResultMatch) return {};
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int weight = 0, slant = 0;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return {};
    // The whole name has to agree: "DejaVu Sans Mono" is refused.
    if (std::string(reinterpret_cast<const char*>(family)) != kHostFontFamily) return {};
    // Only the upright regular face: a lone bold or oblique file is not the host's text.
    if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) == FcResultMatch && weight != FC_WEIGHT_REGULAR) return {};
    // As with the weight, a face that states no slant is accepted; only a stated other one is
    // refused.
    if (FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN) return {};
    // The string belongs to the match, so it is copied into a path before the match is destroyed.
    return std::filesystem::path(reinterpret_cast<const char*>(file));
}

}  // namespace

std::filesystem::path FindHostFont(const std::filesystem::path& fallback) {
    std::filesystem::path found = AskFontconfig();
    std::error_code error;
    // Fontconfig may name a file that is no longer there. With the error code a failed check
    // counts as false instead of throwing.
    if (!found.empty() && std::filesystem::is_regular_file(found, error)) return found;
    if (std::filesystem::is_regular_file(fallback, error)) return fallback;
    throw HostError(std::string("no font for the host's text: fontconfig knows no ") + kHostFontFamily + " and " + fallback.string() +
                    " is missing (install the Debian package " + kHostFontPackage + ")");
}

}  // namespace host
