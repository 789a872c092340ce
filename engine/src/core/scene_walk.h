// The scene tree walk both drawing backends share: which node draws when (children below zero under
// their parent, scrollers clipped to their box), what each kind of node and control draws, and the frame
// around the design area. A backend (`Back`, deriving from SceneWalk<Back, Tex>) only says how a texture
// is found, how a quad is emitted and clipped, and how a line of text is drawn:
//   bool Texture(Image*, TexRef&)                   the image's texture and its pixel size
//   Tex Solid() / static constexpr TexPoint kSolidUv  what a plain colour is drawn with
//   bool Quad(Tex, const Affine&, const Pt[4], const TexPoint[4], Colour, bool additive)
//   void PushClip(const Affine&, Box) / void PopClip()
//   void DrawText(text, font, size, m, w, h, paint)
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/quad_geometry.h"
#include "gx/draw.h"
#include "gx/puppet.h"
#include "gx/runner.h"
#include "gx/ui.h"

namespace gx::walk {

inline Affine Translate(float x, float y) {
    Affine t;
    t.tx = x;
    t.ty = y;
    return t;
}

inline Affine ScaleBy(float sx, float sy) {
    Affine t;
    t.a = sx;
    t.d = sy;
    return t;
}

inline Affine RotateCw(float deg) {  // clockwise degrees in a y-up space
    constexpr float kPi = 3.14159265358979f;
    float r = deg * kPi / 180.0f;
    Affine t;
    t.a = std::cos(r);
    t.b = -std::sin(r);
    t.c = std::sin(r);
    t.d = std::cos(r);
    return t;
}

inline uint8_t Mul8(int a, int b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

inline Rgb MulRgb(Rgb a, Rgb b) {
    return {Mul8(a.r, b.r), Mul8(a.g, b.g), Mul8(a.b, b.b)};
}

// The four corners of a local rectangle, in the order bottom-left, bottom-right, top-right, top-left.
inline void BoxCorners(Box local, Pt out[4]) {
    out[0] = {local.x, local.y};
    out[1] = {local.x + local.w, local.y};
    out[2] = {local.x + local.w, local.y + local.h};
    out[3] = {local.x, local.y + local.h};
}

// Screen bounds of four local points under m (the screen points are written to `screen`).
struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};

inline Bounds Project(const Affine& m, const Pt local[4], Pt screen[4]) {
    Bounds b;
    for (int i = 0; i < 4; ++i) {
        Pt s = m.Apply(local[i]);
        screen[i] = s;
        b.minX = std::min(b.minX, s.x);
        b.maxX = std::max(b.maxX, s.x);
        b.minY = std::min(b.minY, s.y);
        b.maxY = std::max(b.maxY, s.y);
    }
    return b;
}

// Whole pixels (top-left origin) covering a local rectangle under m: what a scroller clips to.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

inline PixelRect CoveredPixels(const Affine& m, Box local) {
    Pt q[4], s[4];
    BoxCorners(local, q);
    Bounds b = Project(m, q, s);
    PixelRect r{static_cast<int>(std::floor(b.minX)), static_cast<int>(std::floor(b.minY)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(b.maxX)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(b.maxY)) - r.y);
    return r;
}

// Where the design area lands on an output of outW × outH pixels: scaled uniformly and centred inside
// the host's picture rectangle (the host's frame size may count points while the output counts pixels,
// on high-density screens). Design y points up.
struct FrameLayout {
    Extent design;    // design points
    Box picture;      // output pixels, top-left origin
    float scale = 1;  // pixels per design point
    Affine screen;    // design space to output pixels
};

inline FrameLayout LayOutFrame(int outW, int outH) {
    Runner& run = Runner::Get();
    FrameLayout f;
    f.design = run.VisibleSize();
    if (f.design.w <= 0 || f.design.h <= 0) f.design = {480, 800};
    Box pic = run.PictureRect();
    Extent frame = run.FrameSize();
    float fx = frame.w > 0 ? outW / frame.w : 1, fy = frame.h > 0 ? outH / frame.h : 1;
    f.picture = Box{pic.x * fx, pic.y * fy, pic.w * fx, pic.h * fy};
    f.scale = f.picture.w / f.design.w;
    f.screen.a = f.scale;
    f.screen.d = -f.scale;
    f.screen.tx = f.picture.x;
    f.screen.ty = f.picture.y + f.design.h * f.scale;
    return f;
}

template <class Back, class Tex>
class SceneWalk {
  public:
    using Paint = quad::Paint;
    using Colour = quad::Colour;
    using TexPoint = quad::TexPoint;
    struct TexRef {
        Tex tex{};
        float w = 0, h = 0;  // pixels
    };

    // Draws the tree under v; m maps its parent's space to the output.
    void Walk(Visual* v, const Affine& parentToScreen) {
        if (!v->Shown()) return;
        Affine m = parentToScreen * v->LocalToParent();
        const auto& kids = v->Kids();
        size_t i = 0;
        bool clip = false;
        if (v->Kind() == DrawKind::Control && static_cast<Control*>(v)->Type() == ControlKind::Scroller) {
            Pt o = v->ChildOrigin();
            back().PushClip(m, Box{-o.x, -o.y, v->Size().w, v->Size().h});
            clip = true;
        }
        // Children below zero draw under their parent.
        for (; i < kids.size() && kids[i]->Z() < 0; ++i) Walk(kids[i], m);
        DrawSelf(v, m);
        for (; i < kids.size(); ++i) Walk(kids[i], m);
        if (clip) back().PopClip();
    }

    // A plain colour over a local rectangle.
    void FillBox(const Affine& m, Box local, Rgb c, uint8_t alpha) {
        if (alpha == 0 || local.w <= 0 || local.h <= 0) return;
        Pt q[4];
        BoxCorners(local, q);
        static constexpr TexPoint uv[4] = {Back::kSolidUv, Back::kSolidUv, Back::kSolidUv, Back::kSolidUv};
        back().Quad(back().Solid(), m, q, uv, Colour{c.r, c.g, c.b, alpha}, false);
    }

    // A texture region (pixels, top-left origin) onto a local rectangle.
    void DrawRegion(const TexRef& t, const Affine& m, Box local, Box src, const Paint& p) {
        quad::Corners k;
        if (quad::RegionCorners(local, src, t.w, t.h, k)) PaintQuad(t.tex, m, k, p);
    }

    // The fade over the whole design area (alpha 0..255).
    void DrawFade(const FrameLayout& f, float fadeAlpha, Rgb fadeColor) {
        if (fadeAlpha <= 0) return;
        int a = std::clamp(static_cast<int>(std::lround(fadeAlpha)), 0, 255);
        FillBox(f.screen, Box{0, 0, f.design.w, f.design.h}, fadeColor, static_cast<uint8_t>(a));
    }

  protected:
    SceneWalk() = default;

  private:
    Back& back() { return static_cast<Back&>(*this); }

    void DrawSelf(Visual* v, const Affine& childSpace) {
        DrawKind kind = v->Kind();
        if (kind == DrawKind::None) return;
        // The node's box is [0, w] × [0, h]; its child space starts at ChildOrigin() inside it.
        Pt o = v->ChildOrigin();
        const Affine m = (o.x != 0 || o.y != 0) ? childSpace * Translate(-o.x, -o.y) : childSpace;
        Paint p;
        p.tint = v->Tint();
        p.alpha = v->Alpha();
        p.additive = v->Additive();
        if (!v->Shader().empty())
            if (const ShaderSpec* s = ShaderBook::Find(v->Shader())) p.rgbScale = s->rgbScale;
        if (p.alpha == 0) return;
        Extent size = v->Size();
        switch (kind) {
            case DrawKind::Picture: {
                auto* pic = static_cast<Picture*>(v);
                DrawCell(pic->CurrentCell(), m, size.w, size.h, p, pic->MirrorX(), pic->MirrorY());
                break;
            }
            case DrawKind::Caption: {
                auto* cap = static_cast<Caption*>(v);
                back().DrawText(cap->Text(), cap->Font(), cap->FontSize(), m, size.w, size.h, p);
                break;
            }
            case DrawKind::Glyphs: {
                auto* g = static_cast<GlyphStrip*>(v);
                DrawGlyphs(g->Strip(), g->Text(), g->Glyphs(), g->CellW(), g->CellH(), m, p);
                break;
            }
            case DrawKind::Fill:
                FillBox(m, Box{0, 0, size.w, size.h}, p.tint, p.alpha);
                break;
            case DrawKind::Sparks:
                DrawSparks(static_cast<Sparks*>(v), m, p);
                break;
            case DrawKind::Puppet:
                DrawPuppet(static_cast<Puppet*>(v), m, p);
                break;
            case DrawKind::Control:
                DrawControl(static_cast<Control*>(v), m, p);
                break;
            case DrawKind::None:
                break;
        }
    }

    void DrawSparks(Sparks* sp, const Affine& m, const Paint& p) {
        TexRef t;
        Tex tex = back().Texture(sp->Texture(), t) ? t.tex : back().Solid();
        static constexpr TexPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (const Spark& s : sp->Live()) {
            float k = s.life > 0 ? std::clamp(s.age / s.life, 0.0f, 1.0f) : 1.0f;
            float half = (s.size0 + (s.size1 - s.size0) * k) * 0.5f;
            if (half <= 0) continue;
            uint8_t rgba[4];
            sp->ColorAt(s, rgba);
            Colour col{Mul8(rgba[0], p.tint.r), Mul8(rgba[1], p.tint.g), Mul8(rgba[2], p.tint.b),
                       Mul8(rgba[3], p.alpha)};
            if (col.a == 0) continue;
            const Pt q[4] = {{s.pos.x - half, s.pos.y - half},
                             {s.pos.x + half, s.pos.y - half},
                             {s.pos.x + half, s.pos.y + half},
                             {s.pos.x - half, s.pos.y + half}};
            back().Quad(tex, m, q, uv, col, true);  // sparks are light: they always add to what is below
        }
    }

    void DrawPuppet(Puppet* pup, const Affine& m, const Paint& p) {
        pup->PoseInto(poses_, poseScratch_);
        // By z, bones of equal z in their order (an insertion sort: a handful of bones, no buffer).
        for (size_t i = 1; i < poses_.size(); ++i)
            for (size_t j = i; j > 0 && poses_[j].z < poses_[j - 1].z; --j)
                std::swap(poses_[j], poses_[j - 1]);
        for (const auto& pose : poses_) {
            if (!pose.shown || !pose.cell || pose.alpha == 0) continue;
            float w = pose.cell->source.w > 0 ? pose.cell->source.w : pose.cell->rect.w;
            float h = pose.cell->source.h > 0 ? pose.cell->source.h : pose.cell->rect.h;
            Affine bone = m * Translate(pose.pos.x, pose.pos.y) * RotateCw(pose.rot) *
                          ScaleBy(pose.scale.x, pose.scale.y) * Translate(-w / 2, -h / 2);
            Paint bp = p;
            bp.tint = MulRgb(p.tint, pose.tint);
            bp.alpha = Mul8(p.alpha, pose.alpha);
            DrawCell(pose.cell, bone, w, h, bp);
        }
    }

    void DrawControl(Control* c, const Affine& m, const Paint& p) {
        Extent size = c->Size();
        switch (c->Type()) {
            case ControlKind::Pane: {
                auto* pane = static_cast<Pane*>(c);
                if (pane->HasFill())
                    FillBox(m, Box{0, 0, size.w, size.h}, MulRgb(pane->Fill(), p.tint),
                            Mul8(pane->FillAlpha(), p.alpha));
                break;
            }
            case ControlKind::Button: {
                auto* b = static_cast<PushButton*>(c);
                const std::string* name = &b->NormalCell();
                Paint bp = p;
                if (!b->Bright()) {
                    if (!b->DisabledCell().empty()) {
                        name = &b->DisabledCell();
                    } else {
                        bp.tint = MulRgb(p.tint, Rgb{128, 128, 128});
                    }
                } else if (b->pressed) {
                    if (!b->PressedCell().empty()) {
                        name = &b->PressedCell();
                    } else {
                        bp.tint = MulRgb(p.tint, Rgb{200, 200, 200});
                    }
                }
                DrawCell(CellNamed(*name), m, size.w, size.h, bp);
                break;
            }
            case ControlKind::Still: {
                auto* s = static_cast<Still*>(c);
                TexRef t;
                if (!s->CellName().empty()) {
                    DrawCell(CellNamed(s->CellName()), m, size.w, size.h, p);
                } else if (!s->ImageFile().empty() && back().Texture(ImageNamed(s->ImageFile()), t)) {
                    float w = size.w > 0 ? size.w : t.w, h = size.h > 0 ? size.h : t.h;
                    DrawRegion(t, m, Box{0, 0, w, h}, Box{0, 0, t.w, t.h}, p);
                }
                break;
            }
            case ControlKind::Text: {
                auto* t = static_cast<TextLabel*>(c);
                Paint tp = p;
                tp.tint = MulRgb(t->Color(), p.tint);
                back().DrawText(t->Text(), "Arial", t->FontSize(), m, size.w, size.h, tp);
                break;
            }
            case ControlKind::Digits: {
                auto* d = static_cast<DigitLabel*>(c);
                DrawGlyphs(ImageNamed(d->ImageFile()), d->Text(), d->Glyphs(), d->CellW(), d->CellH(), m, p);
                break;
            }
            case ControlKind::Gauge: {
                auto* g = static_cast<Gauge*>(c);
                float w = size.w;
                const Cell* cell = CellNamed(g->CellName());
                if (w <= 0 && cell) w = cell->source.w;
                DrawCell(cell, m, size.w, size.h, p, false, false,
                         w * static_cast<float>(g->Percent()) / 100.0f);
                break;
            }
            case ControlKind::Scroller:
                break;  // its children draw, clipped to its box (see Walk)
            case ControlKind::Entry: {
                auto* e = static_cast<EntryField*>(c);
                FillBox(m, Box{0, 0, size.w, size.h}, Rgb{20, 24, 40}, Mul8(160, p.alpha));
                float fontSize = std::max(12.0f, size.h * 0.6f);
                if (e->Focused() && (Runner::Get().FrameCount() / 30) % 2 == 0) {
                    back().DrawText(e->Text() + "|", "Arial", fontSize, m, size.w, size.h, p);
                } else {
                    back().DrawText(e->Text(), "Arial", fontSize, m, size.w, size.h, p);
                }
                break;
            }
        }
    }

    // A sheet cell filling the box [0,w]×[0,h] of local space (the cell's untrimmed size maps onto the
    // box); only the part left of maxX is drawn (gauges).
    void DrawCell(const Cell* cell, const Affine& m, float w, float h, const Paint& p, bool mx = false,
                  bool my = false, float maxX = 1e30f) {
        TexRef t;
        if (!cell || !cell->image || !back().Texture(cell->image.get(), t)) return;
        quad::Corners k;
        if (quad::CellCorners(*cell, t.w, t.h, w, h, mx, my, maxX, k)) PaintQuad(t.tex, m, k, p);
    }

    // A strip of fixed-size character cells (digits): unknown characters draw nothing.
    void DrawGlyphs(Image* img, const std::string& text, const std::string& glyphSet, int cw, int ch,
                    const Affine& m, const Paint& p) {
        TexRef t;
        if (!img || cw <= 0 || ch <= 0 || text.empty() || !back().Texture(img, t)) return;
        int perRow = std::max(1, static_cast<int>(t.w) / cw);
        for (size_t k = 0; k < text.size(); ++k) {
            size_t idx = glyphSet.find(text[k]);
            if (idx == std::string::npos) continue;
            int col = static_cast<int>(idx) % perRow, row = static_cast<int>(idx) / perRow;
            Box src{static_cast<float>(col * cw), static_cast<float>(row * ch), static_cast<float>(cw),
                    static_cast<float>(ch)};
            DrawRegion(t, m,
                       Box{static_cast<float>(k) * cw, 0, static_cast<float>(cw), static_cast<float>(ch)},
                       src, p);
        }
    }

    // A quad in the paint's colour, and again added for the highlight.
    void PaintQuad(Tex tex, const Affine& m, const quad::Corners& k, const Paint& p) {
        if (!back().Quad(tex, m, k.q, k.uv, quad::BaseColour(p), p.additive)) return;
        if (Colour add; quad::HighlightColour(p, add)) back().Quad(tex, m, k.q, k.uv, add, true);
    }

    Image* ImageNamed(const std::string& file) {
        if (file.empty()) return nullptr;
        if (Image* img = ImageStore::Find(file)) return img;
        if (missing_.count(file)) return nullptr;
        Image* img = ImageStore::Load(file);
        if (!img) missing_.insert(file);  // ImageStore logs the miss once; do not ask again every frame
        return img;
    }

    const Cell* CellNamed(const std::string& name) {
        if (name.empty()) return nullptr;
        const Cell* c = CellBook::Find(name);
        if (!c && missing_.insert("cell:" + name).second) Log("draw: no sheet cell named %s", name.c_str());
        return c;
    }

    std::vector<Puppet::Pose> poses_, poseScratch_;
    std::unordered_set<std::string> missing_;  // names already reported
};

}  // namespace gx::walk
