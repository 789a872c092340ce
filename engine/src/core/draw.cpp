// Pictures, picture batches, system-font captions and digit strips.
#include "gx/draw.h"

#include <cmath>

#include "cellbook_internal.h"
#include "internal.h"

namespace gx {

// ---- Picture

bool Picture::InitWith(const Cell* c) {
    if (!c) return false;
    SetAnchor({0.5f, 0.5f});
    SetCell(c);
    return true;
}

Picture* Picture::FromCell(const std::string& cellName) {
    const Cell* c = CellBook::Find(cellName);
    return c ? FromCell(c) : nullptr;
}

Picture* Picture::FromCell(const Cell* cell) {
    if (!cell) return nullptr;
    auto* p = new Picture();
    if (!p->InitWith(cell)) {
        p->Release();
        return nullptr;
    }
    p->Defer();
    return p;
}

Picture* Picture::FromImage(const std::string& imageFile) {
    Image* img = ImageStore::Load(imageFile);
    if (!img) return nullptr;
    auto* p = new Picture();
    // own_ must be filled before SetCell gets its address, because FitCell reads source and rect
    // from it at once.
    p->own_.image = img;
    p->own_.rect = {0, 0, img->PixelSize().w, img->PixelSize().h};
    p->own_.source = img->PixelSize();
    p->own_.name = imageFile;
    p->SetAnchor({0.5f, 0.5f});
    p->SetCell(&p->own_);
    p->Defer();
    return p;
}

// A cell can be owned by the picture itself (own_), by the registry or by a private copy. In the
// last two cases keep_ holds a share, so cell_ stays valid after the registry replaces or drops
// the entry. A non-null c must point to a live cell, since Share reads its name.
void Picture::SetCell(const Cell* c) {
    if (!c) {
        cell_ = nullptr;
        keep_.reset();
        return;
    }
    if (c == &own_) {
        keep_.reset();
        cell_ = c;
    } else {
        auto owner = cellbook::Share(c);
        if (!owner) owner = std::make_shared<Cell>(*c);  // not a registry cell: keep a copy
        // The new owner is complete before keep_ lets go of the old one, so c may point to the
        // very cell that keep_ holds now.
        keep_ = std::move(owner);
        cell_ = keep_.get();
    }
    FitCell();
}

void Picture::SetSharedCell(std::shared_ptr<const Cell> c) {
    if (!c) {
        SetCell(nullptr);
        return;
    }
    keep_ = std::move(c);
    cell_ = keep_.get();
    FitCell();
}

void Picture::FitCell() {
    // Needs a non-null cell_. If either side of source is not positive, both sides come from rect:
    // source 64x0 with rect 32x48 gives 32x48.
    Extent src = cell_->source;
    if (src.w <= 0 || src.h <= 0) src = {cell_->rect.w, cell_->rect.h};
    SetExtent(src);
}

// ---- PictureBatch

PictureBatch* PictureBatch::Create(const std::string& image, int capacity) {
    // Capacity is only a hint; a missing texture is logged and the batch still works as a parent.
    if (!ImageStore::Load(image)) Log("PictureBatch: texture %s is missing", image.c_str());
    auto* b = Make<PictureBatch>();
    b->image_ = image;
    (void)capacity;
    return b;
}

// ---- Caption

namespace {

Extent (*g_measurer)(const std::string&, const std::string&, float) = nullptr;

// Size 20 gives a width of 12 per code point and a height of 25, so "abc" measures 36x25.
Extent Formula(const std::string& utf8, float size) {
    float cw = std::round(0.6f * size), h = std::round(1.25f * size);
    return {static_cast<float>(detail::CodePoints(utf8)) * cw, h};
}

}  // namespace

Extent Caption::Measure(const std::string& utf8, float size) {
    return Formula(utf8, size);
}

// Existing captions keep their extent until their next SetText. Passing null brings the formula
// back.
void Caption::SetMeasurer(Extent (*fn)(const std::string&, const std::string& font, float size)) {
    g_measurer = fn;
}

bool Caption::InitWith(const std::string& utf8, const std::string& font, float size) {
    font_ = font;
    // Font and size must be in place before SetText, which measures with both. Zero, negative and
    // NaN sizes become 1.
    fontSize_ = size > 0 ? size : 1;
    SetAnchor({0.5f, 0.5f});
    SetText(utf8);
    return true;
}

Caption* Caption::Create(const std::string& utf8, const std::string& font, float size) {
    auto* c = new Caption();
    c->InitWith(utf8, font, size);
    c->Defer();
    return c;
}

void Caption::SetText(const std::string& utf8) {
    text_ = utf8;
    SetExtent(g_measurer ? g_measurer(text_, font_, fontSize_) : Formula(text_, fontSize_));
}

// ---- GlyphStrip

GlyphStrip* GlyphStrip::Create(const std::string& text, const std::string& image, int cellW, int cellH,
                               char first) {
    if (cellW <= 0 || cellH <= 0) {
        Log("GlyphStrip: bad cell size %dx%d for %s", cellW, cellH, image.c_str());
        return nullptr;
    }
    Image* img = ImageStore::Load(image);
    if (!img) return nullptr;
    // Whole columns only: an image 330 wide with cells of 32 gives 10 glyphs, so a first character
    // of '0' makes the set 0123456789.
    int count = static_cast<int>(img->PixelSize().w) / cellW;
    std::string glyphs;
    for (int i = 0; i < count; ++i) {
        // Goes through unsigned char so that a first character above 127 does not start out
        // negative. The loop ends at 255 instead of wrapping round to 0.
        int ch = static_cast<unsigned char>(first) + i;
        if (ch > 255) break;
        glyphs.push_back(static_cast<char>(ch));
    }
    return CreateWithGlyphs(text, image, cellW, cellH, glyphs);
}

GlyphStrip* GlyphStrip::CreateWithGlyphs(const std::string& text, const std::string& image, int cellW,
                                         int cellH, const std::string& glyphs) {
    if (cellW <= 0 || cellH <= 0) {
        Log("GlyphStrip: bad cell size %dx%d for %s", cellW, cellH, image.c_str());
        return nullptr;
    }
    Image* img = ImageStore::Load(image);
    if (!img) return nullptr;
    auto* g = new GlyphStrip();
    g->image_ = img;
    g->cw_ = cellW;
    g->ch_ = cellH;
    g->glyphs_ = glyphs;
    g->SetText(text);
    g->Defer();
    return g;
}

// One cell per byte, not per code point: "120" with cells of 32x40 is 96x40. Empty text has zero
// width but keeps the cell height.
void GlyphStrip::SetText(const std::string& t) {
    text_ = t;
    SetExtent({static_cast<float>(t.size()) * static_cast<float>(cw_), static_cast<float>(ch_)});
}

// ---- SparksBatch

SparksBatch* SparksBatch::Create(const std::string& image, int capacity) {
    if (!ImageStore::Load(image)) Log("SparksBatch: texture %s is missing", image.c_str());
    (void)capacity;
    return Make<SparksBatch>();
}

}  // namespace gx
