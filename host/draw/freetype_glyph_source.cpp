// Letters rendered by FreeType from the host's font, each once per size.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "font_file.h"
#include "glyph_source.h"
#include "host_error.h"

namespace host {
namespace {

// Hinted outlines at whole-pixel pen positions: sharp stems at small sizes,
// and the same pixels for the same text wherever it is drawn.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;

// The glyph's coverage refers to `pixels` beside it, so an entry must not be copied, nor its
// pixels resized, once it is rendered.
struct CachedGlyph {
    Glyph glyph;
    std::vector<std::uint8_t> pixels;
};

// One FreeType face shared by all sizes. It holds a single current size and a single glyph slot,
// so the public methods take the lock before they touch it.
class Face {
public:
    Face() {
        const std::filesystem::path file = FindHostFont();
        if (FT_Init_FreeType(&library_) != 0) throw HostError("cannot start FreeType for the host's text");
        if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
            // A constructor that throws gets no destructor call, so the library has to be released
            // here.
            FT_Done_FreeType(library_);
            throw HostError(file.string() + ": FreeType cannot read this font (reinstall the Debian package " + kHostFontPackage + ")");
        }
    }
    ~Face() {
        // The face goes first, as closing the library would destroy it too.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const Glyph& Get(char32_t code, int size) {
        std::lock_guard lock(mutex_);
        // `added` is true only for a new pair of size and letter. A letter FreeType could not load
        // stays cached as an empty glyph and is not tried again.
        auto [at, added] = glyphs_.try_emplace({size, code});
        if (added) Render(code, size, at->second);
        // The reference is used after the lock is gone. That works because map entries do not
        // move, none is erased, and a finished one is not written again.
        return at->second.glyph;
    }

    int Kerning(char32_t left, char32_t right, int size) {
        std::lock_guard lock(mutex_);
        if (!FT_HAS_KERNING(face_)) return 0;
        Resize(size);
        FT_Vector kerning{};
        if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT, &kerning) != 0) return 0;
        // FreeType counts in 64ths of a pixel: -128 becomes -2.
        return static_cast<int>(kerning.x >> 6);
    }

    FaceMetrics Metrics(int size) {
        std::lock_guard lock(mutex_);
        Resize(size);
        // Both are rounded up so that no part of a letter falls outside the line: an ascender of
        // 769, just over 12 pixels, gives 13. The descender is negative below the baseline and is
        // negated first.
        return {.ascent = static_cast<int>((face_->size->metrics.ascender + 63) >> 6),
                .descent = static_cast<int>((-face_->size->metrics.descender + 63) >> 6)};
    }

private:
    // Must be called with the lock held. The size is remembered only once FreeType has accepted
    // it.
    void Resize(int size) {
        if (size == size_) return;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) throw HostError("the host's font has no size " + std::to_string(size));
        size_ = size;
    }

    void Render(char32_t code, int size, CachedGlyph& out) {
        Resize(size);
        // A letter that fails to render draws as nothing rather than stopping the picture.
        if (FT_Load_Char(face_, code, kLoadFlags) != 0) return;
        // The slot is overwritten by the next letter loaded, hence the copy of its pixels below.
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        out.glyph.left = slot->bitmap_left;
        out.glyph.top = slot->bitmap_top;
        // Adding half a pixel rounds to the nearest: 480, which is 7.5 pixels, gives 8.
        out.glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // A bitmap in another format gives no pixels, yet its advance still moves the pen.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
            out.glyph.width = static_cast<int>(bitmap.width);
            out.glyph.height = static_cast<int>(bitmap.rows);
            // FreeType's rows may be padded, the cached ones are packed: with width 5 and pitch 8,
            // row 2 is read from 16 and written at 10.
            out.pixels.resize(static_cast<std::size_t>(out.glyph.width) * static_cast<std::size_t>(out.glyph.height));
            for (int y = 0; y < out.glyph.height; ++y)
                for (int x = 0; x < out.glyph.width; ++x)
                    out.pixels[static_cast<std::size_t>(y * out.glyph.width + x)] = bitmap.buffer[y * bitmap.pitch + x];
        }
        // Set after the resize, which may move the pixels.
        out.glyph.coverage = out.pixels;
    }

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int size_ = 0;
    std::map<std::pair<int, char32_t>, CachedGlyph> glyphs_;
};

Face& HostFace() {
    // Opened on first use, so commands that draw no text need no font.
    static Face face;
    // If opening the font throws, the face stays unbuilt and the next call tries again.
    return face;
}

}  // namespace

const Glyph& GlyphFor(char32_t code, int size) { return HostFace().Get(code, size); }
int KerningBetween(char32_t left, char32_t right, int size) { return HostFace().Kerning(left, right, size); }
FaceMetrics MetricsFor(int size) { return HostFace().Metrics(size); }

}  // namespace host
