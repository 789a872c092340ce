// Text for the GL ES backend: font files by name, FreeType glyphs rasterised at the pixel size they are
// shown at and packed into atlas pages (kept in memory too, so a lost context gets them back), and the
// caption measurer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gx/core.h"

namespace gx::gles {

struct Glyph {
    int page = -1;          // atlas page; -1 for a glyph with no pixels (a space)
    int x = 0, y = 0;       // in the page, pixels
    int w = 0, h = 0;       // bitmap size
    int left = 0, top = 0;  // bitmap offset from the pen (top: up from the baseline)
    float advance = 0;      // pixels
};

struct LineMetrics {
    float ascent = 0, descent = 0, lineSkip = 0;  // pixels at the size asked for (descent <= 0)
};

struct AtlasPage {
    static constexpr int kSide = 1024;
    std::vector<uint8_t> pixels;  // luminance-alpha, kSide × kSide: white premultiplied by coverage
    unsigned tex = 0;             // GL name (0: not made in this context)
    uint32_t generation = 0;
    int dirtyY0 = kSide, dirtyY1 = 0;  // rows changed since the last upload
    int shelfX = 0, shelfY = 0, shelfH = 0;
};

class Glyphs {
  public:
    Glyphs();
    ~Glyphs();
    // Face index of a font name (the game's font for any name it has no file of); -1 when no font
    // file can be read (logged once per file).
    int FaceFor(const std::string& name);
    // A glyph of face at a pixel size; null only without FreeType. Steady use allocates nothing.
    const Glyph* Get(int face, int px, uint32_t codepoint);
    LineMetrics Metrics(int face, int px);
    // Size of the text at a nominal size in design units (lines split at '\n').
    Extent Measure(const std::string& utf8, const std::string& font, float size);
    std::vector<AtlasPage>& Pages() { return pages_; }
    // Called at the start of a frame: when the pages overflowed, every glyph is made again.
    void BeginFrame();
    bool Overflowed() const { return overflowed_; }  // BeginFrame will drop every page but the first

    struct Face;

  private:
    bool Place(int w, int h, int& page, int& x, int& y);
    void* library_ = nullptr;  // FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<std::string, int> faceByName_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, LineMetrics> metrics_;
    std::vector<AtlasPage> pages_;
    bool overflowed_ = false;
};

// Next code point of UTF-8 text at i (advanced); U+FFFD for a broken sequence.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace gx::gles
