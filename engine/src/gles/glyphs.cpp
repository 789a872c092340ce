/*
 * Turns font names and UTF-8 text into measured sizes and glyph bitmaps packed into atlas pages.
 * FaceFor gives the face index that Get and Metrics take; Get rasterises a glyph on first use, has
 * Place find room for it and caches the result, while Measure runs the same path to add up
 * advances. When the pages pass their limit, Place sets a flag, and BeginFrame then empties the
 * glyph cache and goes back to one blank page. Glyph pointers from Get therefore hold until such a
 * BeginFrame. Faces and line metrics outlive that reset.
 */
#include "gles/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/font_files.h"
#include "gx/assets.h"

namespace gx::gles {
namespace {

constexpr int kMaxPages = 8;  // beyond this the atlas starts over on the next frame
// Get, Metrics and Measure clamp to this, which also keeps a size within the 16 bits it has in the
// cache keys.
constexpr int kMaxPixelSize = 400;

// Packs the face into bits 48 to 63, the size into 32 to 47 and the code point into the low 32.
// Face 1, 24 px, 'A' (0x41) gives 0x0001001800000041.
uint64_t GlyphKey(int face, int px, uint32_t cp) {
    return (static_cast<uint64_t>(face & 0xFFFF) << 48) | (static_cast<uint64_t>(px & 0xFFFF) << 32) | cp;
}

}  // namespace

// One opened font file, or a failed one when `face` is null. Failed entries stay in the list so
// that their file is not tried again.
struct Glyphs::Face {
    std::string file;
    std::string bytes;  // FreeType reads the font from here while the face lives
    FT_Face face = nullptr;
    int px = 0;  // the pixel size set last
    // Skips FreeType when the size is already set. `px` changes only on success, so a failed size
    // is tried again at the next call.
    bool SetSize(int want) {
        if (px == want) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(want)) != 0) return false;
        px = want;
        return true;
    }
};

// Needs i < s.size() and moves i by at least one byte, so a loop over the text ends. "é" (C3 A9)
// has one more byte: 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i++);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A continuation byte with no lead before it, or a byte from 0xF8 up, is used up alone.
    if (more < 0 || c >= 0xF8) return 0xFFFD;
    uint32_t cp = c & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        // The byte that breaks the sequence is not consumed, so it is read next as a start of its
        // own: a cut-off lead before "A" gives U+FFFD, then "A".
        if (i >= s.size() || (at(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (at(i++) & 0x3F);
    }
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

Glyphs::Glyphs() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log("text: FreeType does not start; text is drawn as boxes");
        lib = nullptr;
    }
    library_ = lib;
    glyphs_.reserve(4096);
    metrics_.reserve(64);
}

// Faces are closed before their bytes are freed and before the library goes, since FreeType reads
// from the bytes and the library owns the faces' internals.
Glyphs::~Glyphs() {
    for (auto& f : faces_)
        if (f->face) FT_Done_Face(f->face);
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Looks up the name, then the file among the faces already tried, and opens the font only if both
// miss. Names that share a file share an index.
int Glyphs::FaceFor(const std::string& name) {
    if (auto it = faceByName_.find(name); it != faceByName_.end()) return it->second;
    int index = -1;
    std::string file = gx::FontFileFor(name);
    bool known = false;  // another name led to the same file (or to none) before
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->file == file) {
            known = true;
            index = faces_[i]->face ? static_cast<int>(i) : -1;
            break;
        }
    if (index < 0 && !known && library_) {
        auto f = std::make_unique<Face>();
        f->file = file;
        if (file.empty()) {
            Log("text: no font file for \"%s\"; text is drawn as boxes", name.c_str());
        } else if (auto bytes = Assets::Read(file)) {
            // The bytes move to their final place before FreeType gets the pointer, as it does not
            // copy them. The Face sits behind a unique_ptr, so growing faces_ does not move it.
            f->bytes = std::move(*bytes);
            FT_Error e = FT_New_Memory_Face(static_cast<FT_Library>(library_),
                                            reinterpret_cast<const FT_Byte*>(f->bytes.data()),
                                            static_cast<FT_Long>(f->bytes.size()), 0, &f->face);
            if (e != 0) {
                f->face = nullptr;
                Log("text: cannot read the font %s (FreeType error %d); text is drawn as boxes", file.c_str(),
                    e);
            } else if (!FT_IS_SCALABLE(f->face)) {
                FT_Done_Face(f->face);
                f->face = nullptr;
                Log("text: the font %s has no outlines; text is drawn as boxes", file.c_str());
            }
        } else {
            Log("text: cannot read the font %s; text is drawn as boxes", file.c_str());
        }
        // The index is the size before the push. A failed font is pushed too, with a null face, so
        // another name for the same file finds it and is not logged again.
        if (f->face) index = static_cast<int>(faces_.size());
        faces_.push_back(std::move(f));
    }
    // A -1 is remembered as well, so a missing font costs one lookup per name.
    faceByName_[name] = index;
    return index;
}

LineMetrics Glyphs::Metrics(int face, int px) {
    px = std::clamp(px, 1, kMaxPixelSize);
    LineMetrics m;
    if (face < 0 || face >= static_cast<int>(faces_.size())) return m;
    uint32_t key = (static_cast<uint32_t>(face) << 16) | static_cast<uint32_t>(px);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    Face& f = *faces_[static_cast<size_t>(face)];
    if (f.SetSize(px)) {
        const FT_Size_Metrics& sm = f.face->size->metrics;
        // FreeType gives 1/64 pixels. Rounding goes away from the baseline so that no part of a
        // line is cut: a descender of -300 is -4.69 and becomes -5.
        m.ascent = std::ceil(static_cast<float>(sm.ascender) / 64.0f);
        m.descent = std::floor(static_cast<float>(sm.descender) / 64.0f);
        m.lineSkip = std::ceil(static_cast<float>(sm.height) / 64.0f);
    }
    metrics_[key] = m;
    return m;
}

// Fills the last page in rows, or shelves, as tall as their tallest glyph. A 10x12 glyph takes
// 11x13 with padding at x 0, and a 20x15 one then lands at x 11 and makes the shelf 16 high, so
// the next shelf starts at y 16. Returns false only for a glyph bigger than a page.
bool Glyphs::Place(int w, int h, int& page, int& x, int& y) {
    constexpr int kPad = 1;
    int need = w + kPad, needH = h + kPad;
    if (need > AtlasPage::kSide || needH > AtlasPage::kSide) return false;
    if (!pages_.empty()) {
        AtlasPage& p = pages_.back();
        if (p.shelfX + need > AtlasPage::kSide) {  // next shelf
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        if (p.shelfY + needH <= AtlasPage::kSide) {
            page = static_cast<int>(pages_.size()) - 1;
            x = p.shelfX;
            y = p.shelfY;
            p.shelfX += need;
            p.shelfH = std::max(p.shelfH, needH);
            return true;
        }
    }
    // A new page; past the limit the glyphs already placed stay valid for this frame, and the atlas
    // starts over on the next one.
    if (static_cast<int>(pages_.size()) >= kMaxPages) overflowed_ = true;
    AtlasPage fresh;
    // Two bytes a pixel, luminance and alpha: 1024 x 1024 x 2 is 2 MiB a page.
    fresh.pixels.assign(static_cast<size_t>(AtlasPage::kSide) * AtlasPage::kSide * 2, 0);  // blank
    pages_.push_back(std::move(fresh));
    AtlasPage& p = pages_.back();
    page = static_cast<int>(pages_.size()) - 1;
    x = y = 0;
    p.shelfX = need;
    p.shelfH = needH;
    return true;
}

void Glyphs::BeginFrame() {
    if (!overflowed_) return;
    overflowed_ = false;
    // Cached glyphs point at places in pages about to be dropped or blanked, so they must go too.
    glyphs_.clear();
    // Pages keep their GL names (the renderer reuses or frees them); their pixels start blank.
    while (pages_.size() > 1) pages_.pop_back();
    if (!pages_.empty()) {
        AtlasPage& p = pages_.back();
        std::fill(p.pixels.begin(), p.pixels.end(), uint8_t{0});
        p.shelfX = p.shelfY = p.shelfH = 0;
        // The whole page is marked changed, so the next upload also overwrites the old glyphs in
        // the texture.
        p.dirtyY0 = 0;
        p.dirtyY1 = AtlasPage::kSide;
    }
}

// The pointer is into the map, whose nodes stay put as it grows, so later calls to Get do not move
// it.
const Glyph* Glyphs::Get(int face, int px, uint32_t cp) {
    if (face < 0 || face >= static_cast<int>(faces_.size())) return nullptr;
    px = std::clamp(px, 1, kMaxPixelSize);
    uint64_t key = GlyphKey(face, px, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Face& f = *faces_[static_cast<size_t>(face)];
    Glyph g;
    if (f.SetSize(px) &&
        FT_Load_Char(f.face, cp, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = f.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // A bitmap with no pixels, such as a space, or one Place refuses keeps page -1 but still
        // has its advance.
        if (w > 0 && h > 0 && (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO) &&
            Place(w, h, g.page, g.x, g.y)) {
            g.w = w;
            g.h = h;
            AtlasPage& p = pages_[static_cast<size_t>(g.page)];
            for (int row = 0; row < h; ++row) {
                // `pitch` is the byte step between rows and may be larger than the width, so rows
                // are not taken as packed.
                const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                uint8_t* dst = &p.pixels[(static_cast<size_t>(g.y + row) * AtlasPage::kSide + g.x) * 2];
                for (int col = 0; col < w; ++col) {
                    // Mono bitmaps hold eight pixels a byte, leftmost in the top bit: column 10 is
                    // byte 1, bit 5.
                    uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_GRAY
                                    ? src[col]
                                    : ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0);
                    dst[col * 2] = a;  // white premultiplied by the coverage
                    dst[col * 2 + 1] = a;
                }
            }
            // Widens the range of changed rows; dirtyY1 is one past the last row.
            p.dirtyY0 = std::min(p.dirtyY0, g.y);
            p.dirtyY1 = std::max(p.dirtyY1, g.y + h);
        }
    } else {
        g.advance = static_cast<float>(px) * 0.6f;  // unknown to the font: an empty cell
    }
    // Failed glyphs are cached as well, so they are not loaded again for each use.
    return &glyphs_.emplace(key, g).first->second;
}

Extent Glyphs::Measure(const std::string& utf8, const std::string& font, float size) {
    int face = FaceFor(font.empty() ? "Arial" : font);
    if (face < 0) {
        // No font: the headless formula (code points × round(0.6 size) by round(1.25 size)).
        size_t n = 0;
        // Counts bytes that are not UTF-8 continuations. Three characters at size 20 measure 3 x
        // 12 = 36 by 25.
        for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
        return {static_cast<float>(n) * std::round(0.6f * size), std::round(1.25f * size)};
    }
    int px = std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
    LineMetrics m = Metrics(face, px);
    float wMax = 0, w = 0;
    int lines = 1;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') {
            wMax = std::max(wMax, w);
            w = 0;
            ++lines;
            continue;
        }
        // Measuring also rasterises, so drawing the same text at this pixel size finds its glyphs
        // in the cache.
        if (const Glyph* g = Get(face, px, cp)) w += g->advance;
    }
    wMax = std::max(wMax, w);
    // One line is ascent to descent, each further one adds lineSkip: ascent 19, descent -5, skip
    // 24 and three lines give 24 + 48 = 72.
    float h = (m.ascent - m.descent) + m.lineSkip * static_cast<float>(lines - 1);
    return {std::ceil(wMax), h};
}

}  // namespace gx::gles
