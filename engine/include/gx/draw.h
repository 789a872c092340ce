// Drawable nodes: pictures, batches, labels, digit strips, particles, skeletal animations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gx/assets.h"
#include "gx/node.h"

namespace gx {

class Picture : public Visual {  // anchor (0.5,0.5); size = the cell's source size
  public:
    static Picture* FromCell(const std::string& cellName);  // null when no such cell
    static Picture* FromCell(const Cell* cell);
    static Picture* FromImage(const std::string& imageFile);  // whole image; null when missing
    void SetCell(const Cell* c);
    // The same with the caller's hold on the cell (no look-up in the cell registry).
    void SetSharedCell(std::shared_ptr<const Cell> c);
    const Cell* CurrentCell() const { return cell_; }
    void SetMirrorX(bool on) { mx_ = on; }
    void SetMirrorY(bool on) { my_ = on; }
    bool MirrorX() const { return mx_; }
    bool MirrorY() const { return my_; }
    DrawKind Kind() const override { return DrawKind::Picture; }
    bool InitWith(const Cell* c);

  protected:
    void FitCell();  // the size of the current cell
    const Cell* cell_ = nullptr;
    std::shared_ptr<const Cell> keep_;  // keeps a sheet cell valid after its sheet is removed
    Cell own_;                          // for whole-image pictures
    bool mx_ = false, my_ = false;
};

// A plain parent for drawing many pictures of one texture; capacity is a hint, never a limit.
class PictureBatch : public Visual {
  public:
    static PictureBatch* Create(const std::string& image, int capacity);
    const std::string& ImageName() const { return image_; }

  private:
    std::string image_;
};

// System-font label; anchor (0.5,0.5). Headless metrics: width = code points × round(0.6 size),
// height = round(1.25 size).
class Caption : public Visual {
  public:
    static Caption* Create(const std::string& utf8, const std::string& font, float size);
    bool InitWith(const std::string& utf8, const std::string& font, float size);
    void SetText(const std::string& utf8);  // size is re-measured
    const std::string& Text() const { return text_; }
    const std::string& Font() const { return font_; }
    float FontSize() const { return fontSize_; }
    DrawKind Kind() const override { return DrawKind::Caption; }
    // Measures text (backends may install a real measurer; the default is the headless formula).
    static Extent Measure(const std::string& utf8, float size);
    static void SetMeasurer(Extent (*fn)(const std::string&, const std::string& font, float size));

  protected:
    std::string text_, font_;
    float fontSize_ = 28;
};

// Digit-atlas label: glyph i of `glyphs` is cell i of the strip, read left to right.
class GlyphStrip : public Visual {
  public:
    // From a first character: glyphs are first, first+1, … as many as fit in the image width.
    static GlyphStrip* Create(const std::string& text, const std::string& image, int cellW, int cellH,
                              char first);
    static GlyphStrip* CreateWithGlyphs(const std::string& text, const std::string& image, int cellW,
                                        int cellH, const std::string& glyphs);
    void SetText(const std::string& t);  // size = n × cellW by cellH; unknown characters draw nothing
    const std::string& Text() const { return text_; }
    const std::string& Glyphs() const { return glyphs_; }
    Image* Strip() const { return image_.get(); }
    int CellW() const { return cw_; }
    int CellH() const { return ch_; }
    DrawKind Kind() const override { return DrawKind::Glyphs; }

  protected:
    std::string text_, glyphs_;
    Ptr<Image> image_;
    int cw_ = 0, ch_ = 0;
};

struct SparkDesc;  // parsed particle description
struct Spark {
    Pt pos, vel;
    float life = 0, age = 0, size0 = 0, size1 = 0;
};

// Particle system: updates itself while on the stage and not frozen.
class Sparks : public Visual {
  public:
    static Sparks* Create(const std::string& file);  // null when missing or unreadable
    void SetAutoRemove(bool on) { autoRemove_ = on; }
    bool Finished() const;
    void StopEmitting();
    // Starts over as it was made (no spark alive, emitting from time 0), for a system kept for reuse
    // once it has left the stage; its description and resolved texture stay.
    void Rewind();
    int Alive() const { return static_cast<int>(live_.size()); }
    const std::vector<Spark>& Live() const { return live_; }
    const SparkDesc& Desc() const { return *desc_; }
    DrawKind Kind() const override { return DrawKind::Sparks; }
    void SelfUpdate(float dt) override;
    bool HasSelfUpdate() const override { return true; }
    // Colour of a spark at its age (for drawing).
    void ColorAt(const Spark& s, uint8_t out[4]) const;
    Image* Texture() const;

  protected:
    ~Sparks() override;
    std::shared_ptr<const SparkDesc> desc_;
    mutable Ptr<Image> texture_;  // resolved by name on first use, then held
    mutable bool textureResolved_ = false;
    std::vector<Spark> live_;
    double elapsed_ = 0, emitAcc_ = 0;
    bool emitting_ = true, autoRemove_ = false;
};

class SparksBatch : public Visual {
  public:
    static SparksBatch* Create(const std::string& image, int capacity);
};

}  // namespace gx
