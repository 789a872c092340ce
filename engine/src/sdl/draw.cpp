#include "sdl/draw.h"

#include <algorithm>
#include <cmath>

#include "core/quad_geometry.h"
#include "gx/draw.h"
#include "gx/puppet.h"
#include "sdl/text.h"
#include "sdl/textures.h"

namespace gx::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

Affine Translate(float x, float y) {
    Affine t;
    t.tx = x;
    t.ty = y;
    return t;
}

Affine ScaleBy(float sx, float sy) {
    Affine t;
    t.a = sx;
    t.d = sy;
    return t;
}

// Clockwise degrees in a y-up space.
Affine RotateCw(float deg) {
    float r = deg * kPi / 180.0f;
    Affine t;
    t.a = std::cos(r);
    t.b = -std::sin(r);
    t.c = std::sin(r);
    t.d = std::cos(r);
    return t;
}

uint8_t Mul8(int a, int b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

Rgb MulRgb(Rgb a, Rgb b) {
    return {Mul8(a.r, b.r), Mul8(a.g, b.g), Mul8(a.b, b.b)};
}

}  // namespace

Drawer::Drawer(SDL_Renderer* r) : r_(r) {
    TextureBank::Bind(r);
    TextBank::Bind(r);
}

Drawer::~Drawer() {
    TextBank::Bind(nullptr);
    TextureBank::Bind(nullptr);
}

void Drawer::ContextRestored() {
    TextureBank::DropAll();
    TextBank::DropTextures();
}

void Drawer::Draw(Stage* stage, float fadeAlpha, Rgb fadeColor) {
    if (!enabled_) return;
    drawn_ = culled_ = 0;
    clips_.clear();
    SDL_RenderSetClipRect(r_, nullptr);
    if (SDL_GetRendererOutputSize(r_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);

    // The design area scaled uniformly and centred (design y points up); the margins stay dark and
    // nothing is drawn into them.
    Extent design = Runner::Get().VisibleSize();
    if (design.w <= 0 || design.h <= 0) design = {480, 800};
    Box pic = Runner::Get().PictureRect();
    Extent frame = Runner::Get().FrameSize();
    float fx = frame.w > 0 ? outW_ / frame.w : 1, fy = frame.h > 0 ? outH_ / frame.h : 1;
    Box px{pic.x * fx, pic.y * fy, pic.w * fx, pic.h * fy};
    float k = px.w / design.w;
    Affine screen;
    screen.a = k;
    screen.d = -k;
    screen.tx = px.x;
    screen.ty = px.y + design.h * k;
    if (px.x > 0.5f || px.y > 0.5f) {
        SDL_SetRenderDrawColor(r_, 14, 15, 22, 255);
        SDL_RenderClear(r_);
        SDL_FRect inner{px.x, px.y, px.w, px.h};
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderFillRectF(r_, &inner);
    }
    PushClip(screen, Box{0, 0, design.w, design.h});
    if (stage) Walk(stage, screen);

    if (fadeAlpha > 0) {  // 0..255
        int a = std::clamp(static_cast<int>(std::lround(fadeAlpha)), 0, 255);
        FillBox(screen, Box{0, 0, design.w, design.h}, fadeColor, static_cast<uint8_t>(a));
    }
    TextBank::EndFrame(Runner::Get().FrameCount());
}

void Drawer::Walk(Visual* v, const Affine& parentToScreen) {
    if (!v->Shown()) return;
    Affine m = parentToScreen * v->LocalToParent();
    const auto& kids = v->Kids();
    size_t i = 0;
    bool clip = false;
    if (v->Kind() == DrawKind::Control && static_cast<Control*>(v)->Type() == ControlKind::Scroller) {
        Pt o = v->ChildOrigin();
        PushClip(m, Box{-o.x, -o.y, v->Size().w, v->Size().h});
        clip = true;
    }
    // Children below zero draw under their parent.
    for (; i < kids.size() && kids[i]->Z() < 0; ++i) Walk(kids[i], m);
    DrawSelf(v, m);
    for (; i < kids.size(); ++i) Walk(kids[i], m);
    if (clip) PopClip();
}

void Drawer::DrawSelf(Visual* v, const Affine& childSpace) {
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
            DrawText(cap->Text(), cap->Font(), cap->FontSize(), m, size.w, size.h, p);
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
        case DrawKind::Sparks: {
            auto* sp = static_cast<Sparks*>(v);
            Image* img = sp->Texture();
            SDL_Texture* tex = img ? TextureBank::Get(img) : nullptr;
            int tw = 1, th = 1;
            if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            // Sparks are light: they always add to what is below.
            SDL_BlendMode blend = SDL_BLENDMODE_ADD;
            static const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (const Spark& s : sp->Live()) {
                float k = s.life > 0 ? std::clamp(s.age / s.life, 0.0f, 1.0f) : 1.0f;
                float half = (s.size0 + (s.size1 - s.size0) * k) * 0.5f;
                if (half <= 0) continue;
                uint8_t rgba[4];
                sp->ColorAt(s, rgba);
                SDL_Color col{Mul8(rgba[0], p.tint.r), Mul8(rgba[1], p.tint.g), Mul8(rgba[2], p.tint.b),
                              Mul8(rgba[3], p.alpha)};
                if (col.a == 0) continue;
                const Pt q[4] = {{s.pos.x - half, s.pos.y - half},
                                 {s.pos.x + half, s.pos.y - half},
                                 {s.pos.x + half, s.pos.y + half},
                                 {s.pos.x - half, s.pos.y + half}};
                Quad(tex, m, q, uv, col, blend);
            }
            break;
        }
        case DrawKind::Puppet: {
            auto* pup = static_cast<Puppet*>(v);
            auto poses = pup->CurrentPose();
            std::stable_sort(poses.begin(), poses.end(),
                             [](const Puppet::Pose& a, const Puppet::Pose& b) { return a.z < b.z; });
            for (const auto& pose : poses) {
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
            break;
        }
        case DrawKind::Control:
            DrawControl(static_cast<Control*>(v), m, p);
            break;
        case DrawKind::None:
            break;
    }
}

void Drawer::DrawControl(Control* c, const Affine& m, const Paint& p) {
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
            if (!s->CellName().empty()) {
                DrawCell(CellNamed(s->CellName()), m, size.w, size.h, p);
            } else if (!s->ImageFile().empty()) {
                if (Image* img = ImageNamed(s->ImageFile())) {
                    if (SDL_Texture* tex = TextureBank::Get(img)) {
                        Extent px = img->PixelSize();
                        float w = size.w > 0 ? size.w : px.w, h = size.h > 0 ? size.h : px.h;
                        DrawTexture(tex, m, Box{0, 0, w, h}, SDL_FRect{0, 0, px.w, px.h}, p);
                    }
                }
            }
            break;
        }
        case ControlKind::Text: {
            auto* t = static_cast<TextLabel*>(c);
            Paint tp = p;
            tp.tint = MulRgb(t->Color(), p.tint);
            DrawText(t->Text(), "Arial", t->FontSize(), m, size.w, size.h, tp);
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
            DrawCell(cell, m, size.w, size.h, p, false, false, w * static_cast<float>(g->Percent()) / 100.0f);
            break;
        }
        case ControlKind::Scroller:
            break;  // its children draw, clipped to its box (see Walk)
        case ControlKind::Entry: {
            auto* e = static_cast<EntryField*>(c);
            FillBox(m, Box{0, 0, size.w, size.h}, Rgb{20, 24, 40}, Mul8(160, p.alpha));
            float fontSize = std::max(12.0f, size.h * 0.6f);
            std::string shown = e->Text();
            if (e->Focused() && (Runner::Get().FrameCount() / 30) % 2 == 0) shown += "|";
            DrawText(shown, "Arial", fontSize, m, size.w, size.h, p);
            break;
        }
    }
}

void Drawer::DrawCell(const Cell* cell, const Affine& m, float w, float h, const Paint& p, bool mx, bool my,
                      float maxX) {
    if (!cell || !cell->image) return;
    SDL_Texture* tex = TextureBank::Get(cell->image.get());
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    quad::Corners k;
    if (quad::CellCorners(*cell, static_cast<float>(tw), static_cast<float>(th), w, h, mx, my, maxX, k))
        PaintQuad(tex, m, k, p);
}

void Drawer::DrawTexture(SDL_Texture* tex, const Affine& m, Box local, SDL_FRect src, const Paint& p) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    quad::Corners k;
    if (quad::RegionCorners(local, Box{src.x, src.y, src.w, src.h}, static_cast<float>(tw),
                            static_cast<float>(th), k))
        PaintQuad(tex, m, k, p);
}

void Drawer::PaintQuad(SDL_Texture* tex, const Affine& m, const quad::Corners& k, const Paint& p) {
    SDL_FPoint uv[4];
    for (int i = 0; i < 4; ++i) uv[i] = SDL_FPoint{k.uv[i].u, k.uv[i].v};
    quad::Colour c = quad::BaseColour(p);
    if (!Quad(tex, m, k.q, uv, SDL_Color{c.r, c.g, c.b, c.a},
              p.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND))
        return;
    if (quad::HighlightColour(p, c)) Quad(tex, m, k.q, uv, SDL_Color{c.r, c.g, c.b, c.a}, SDL_BLENDMODE_ADD);
}

void Drawer::DrawText(const std::string& text, const std::string& font, float size, const Affine& m, float w,
                      float h, const Paint& p) {
    int tw = 0, th = 0;
    SDL_Texture* tex = TextBank::Get(text, font, size, tw, th);
    if (!tex || tw <= 0 || th <= 0) return;
    // Drawn at its own size, centred in the node's box (the box is the measured size as a rule).
    float bw = w > 0 ? w : static_cast<float>(tw), bh = h > 0 ? h : static_cast<float>(th);
    Box local{(bw - tw) / 2, (bh - th) / 2, static_cast<float>(tw), static_cast<float>(th)};
    Paint tp = p;
    tp.rgbScale = 1;
    DrawTexture(tex, m, local, SDL_FRect{0, 0, static_cast<float>(tw), static_cast<float>(th)}, tp);
}

void Drawer::DrawGlyphs(Image* img, const std::string& text, const std::string& glyphs, int cw, int ch,
                        const Affine& m, const Paint& p) {
    if (!img || cw <= 0 || ch <= 0 || text.empty()) return;
    SDL_Texture* tex = TextureBank::Get(img);
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    int perRow = std::max(1, tw / cw);
    for (size_t k = 0; k < text.size(); ++k) {
        size_t idx = glyphs.find(text[k]);
        if (idx == std::string::npos) continue;  // unknown characters draw nothing
        int col = static_cast<int>(idx) % perRow, row = static_cast<int>(idx) / perRow;
        SDL_FRect src{static_cast<float>(col * cw), static_cast<float>(row * ch), static_cast<float>(cw),
                      static_cast<float>(ch)};
        DrawTexture(tex, m,
                    Box{static_cast<float>(k) * cw, 0, static_cast<float>(cw), static_cast<float>(ch)}, src,
                    p);
    }
}

void Drawer::FillBox(const Affine& m, Box local, Rgb c, uint8_t alpha) {
    if (alpha == 0 || local.w <= 0 || local.h <= 0) return;
    const Pt q[4] = {{local.x, local.y},
                     {local.x + local.w, local.y},
                     {local.x + local.w, local.y + local.h},
                     {local.x, local.y + local.h}};
    const SDL_FPoint uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    Quad(nullptr, m, q, uv, SDL_Color{c.r, c.g, c.b, alpha}, SDL_BLENDMODE_BLEND);
}

bool Drawer::Quad(SDL_Texture* tex, const Affine& m, const Pt local[4], const SDL_FPoint uv[4], SDL_Color col,
                  SDL_BlendMode blend) {
    SDL_Vertex v[4];
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        Pt s = m.Apply(local[i]);
        v[i].position = SDL_FPoint{s.x, s.y};
        v[i].color = col;
        v[i].tex_coord = uv[i];
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    // Off-screen (or outside the scroller being drawn): skip.
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(outW_), cy1 = static_cast<float>(outH_);
    if (!clips_.empty()) {
        const SDL_Rect& c = clips_.back();
        if (c.w <= 0 || c.h <= 0) {
            ++culled_;
            return false;
        }
        cx0 = static_cast<float>(c.x);
        cy0 = static_cast<float>(c.y);
        cx1 = static_cast<float>(c.x + c.w);
        cy1 = static_cast<float>(c.y + c.h);
    }
    if (maxX < cx0 || minX > cx1 || maxY < cy0 || minY > cy1 || !(maxX > minX) || !(maxY > minY)) {
        ++culled_;
        return false;
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (tex) {
        SDL_SetTextureBlendMode(tex, blend);
    } else {
        SDL_SetRenderDrawBlendMode(r_, blend);
    }
    SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
    ++drawn_;
    return true;
}

Image* Drawer::ImageNamed(const std::string& file) {
    if (file.empty()) return nullptr;
    if (Image* img = ImageStore::Find(file)) return img;
    if (missing_.count(file)) return nullptr;
    Image* img = ImageStore::Load(file);
    if (!img) missing_.insert(file);  // ImageStore logs the miss once; do not ask again every frame
    return img;
}

const Cell* Drawer::CellNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    const Cell* c = CellBook::Find(name);
    if (!c && missing_.insert("cell:" + name).second) Log("draw: no sheet cell named %s", name.c_str());
    return c;
}

void Drawer::PushClip(const Affine& m, Box local) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const Pt q[4] = {{local.x, local.y},
                     {local.x + local.w, local.y},
                     {local.x + local.w, local.y + local.h},
                     {local.x, local.y + local.h}};
    for (const Pt& l : q) {
        Pt s = m.Apply(l);
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    SDL_Rect r{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(maxX)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(maxY)) - r.y);
    if (!clips_.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&r, &clips_.back(), &both)) both = SDL_Rect{0, 0, 0, 0};
        r = both;
    }
    clips_.push_back(r);
    if (r.w <= 0 || r.h <= 0) {
        SDL_Rect nothing{0, 0, 1, 1};  // SDL treats an empty rectangle as "no clipping"
        SDL_RenderSetClipRect(r_, &nothing);
    } else {
        SDL_RenderSetClipRect(r_, &r);
    }
}

void Drawer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    if (clips_.empty()) {
        SDL_RenderSetClipRect(r_, nullptr);
    } else {
        SDL_Rect r = clips_.back();
        if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, 1, 1};
        SDL_RenderSetClipRect(r_, &r);
    }
}

}  // namespace gx::sdl
