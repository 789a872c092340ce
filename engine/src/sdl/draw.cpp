/*
 * Draws one frame of the stage as blended quads through SDL_Renderer. Draw clears the output, lays
 * out the picture, clips to it, walks the tree, adds the fade and then lets the text cache age.
 * The walk base is a friend so that it can reach the private drawing methods; Quad decides what is
 * off-screen from the clip stack that PushClip and PopClip keep. Each rectangle on that stack is
 * in output pixels and already intersected with those below it, so the top one alone describes the
 * visible area.
 */
#include "sdl/draw.h"

#include <algorithm>
#include <cmath>

#include "sdl/text.h"
#include "sdl/textures.h"

namespace gx::sdl {

Drawer::Drawer(SDL_Renderer* r) : r_(r) {
    TextureBank::Bind(r);
    TextBank::Bind(r);
}

Drawer::~Drawer() {
    // Unbinding destroys the cached text textures, which needs the renderer, so a Drawer has to go
    // before the SDL_Renderer it was given.
    TextBank::Bind(nullptr);
    TextureBank::Bind(nullptr);
}

void Drawer::ContextRestored() {
    TextureBank::DropAll();
    TextBank::DropTextures();
}

void Drawer::Draw(Stage* stage, float fadeAlpha, Rgb fadeColor) {
    if (!enabled_) return;
    // Reset only after the enabled check, so a disabled drawer keeps the counts of the last frame
    // it drew.
    drawn_ = culled_ = 0;
    // The picture clip pushed below is not popped at the end of the frame, so both the stack and
    // SDL's own clip start afresh here.
    clips_.clear();
    SDL_RenderSetClipRect(r_, nullptr);
    if (SDL_GetRendererOutputSize(r_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);

    // The margins around the picture stay dark and nothing is drawn into them.
    walk::FrameLayout f = walk::LayOutFrame(outW_, outH_);
    const Box& px = f.picture;
    // Half a pixel of tolerance: a picture starting at 0.3 counts as filling the output and gets
    // no margin colour.
    if (px.x > 0.5f || px.y > 0.5f) {
        SDL_SetRenderDrawColor(r_, 14, 15, 22, 255);
        SDL_RenderClear(r_);
        SDL_FRect inner{px.x, px.y, px.w, px.h};
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderFillRectF(r_, &inner);
    }
    PushClip(f.screen, Box{0, 0, f.design.w, f.design.h});
    if (stage) Walk(stage, f.screen);
    DrawFade(f, fadeAlpha, fadeColor);
    TextBank::EndFrame(Runner::Get().FrameCount());
}

bool Drawer::Texture(Image* img, TexRef& out) {
    SDL_Texture* tex = img ? TextureBank::Get(img) : nullptr;
    if (!tex) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    out = TexRef{tex, static_cast<float>(tw), static_cast<float>(th)};
    return true;
}

void Drawer::DrawText(const std::string& text, const std::string& font, float size, const Affine& m, float w,
                      float h, const Paint& p) {
    int tw = 0, th = 0;
    SDL_Texture* tex = TextBank::Get(text, font, size, tw, th);
    if (!tex || tw <= 0 || th <= 0) return;
    // Drawn at its own size, centred in the node's box (the box is the measured size as a rule).
    auto fw = static_cast<float>(tw), fh = static_cast<float>(th);
    // A missing box size falls back to the text's own. Text 40 wide in a box of 100 starts at (100
    // - 40) / 2 = 30.
    float bw = w > 0 ? w : fw, bh = h > 0 ? h : fh;
    Paint tp = p;
    tp.rgbScale = 1;
    DrawRegion(TexRef{tex, fw, fh}, m, Box{(bw - fw) / 2, (bh - fh) / 2, fw, fh}, Box{0, 0, fw, fh}, tp);
}

bool Drawer::Quad(SDL_Texture* tex, const Affine& m, const Pt local[4], const quad::TexPoint uv[4],
                  quad::Colour col, bool additive) {
    Pt s[4];
    walk::Bounds b = walk::Project(m, local, s);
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
    // The negated comparisons drop flat quads and also bounds that are NaN, which would pass the
    // first four tests.
    if (b.maxX < cx0 || b.minX > cx1 || b.maxY < cy0 || b.minY > cy1 || !(b.maxX > b.minX) ||
        !(b.maxY > b.minY)) {
        ++culled_;
        return false;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{SDL_FPoint{s[i].x, s[i].y}, SDL_Color{col.r, col.g, col.b, col.a},
                          SDL_FPoint{uv[i].u, uv[i].v}};
    // Both triangles share the diagonal 0-2, so the corners must run round the outline in order.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // SDL takes the blend mode from the texture if there is one, otherwise from the renderer. It
    // is set for each quad because a cached texture may serve both normal and additive drawing.
    if (tex) {
        SDL_SetTextureBlendMode(tex, blend);
    } else {
        SDL_SetRenderDrawBlendMode(r_, blend);
    }
    SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
    ++drawn_;
    return true;
}

void Drawer::PushClip(const Affine& m, Box local) {
    walk::PixelRect p = walk::CoveredPixels(m, local);
    SDL_Rect r{p.x, p.y, p.w, p.h};
    if (!clips_.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&r, &clips_.back(), &both)) both = SDL_Rect{0, 0, 0, 0};
        r = both;
    }
    // The empty rectangle is stored as it is, so Quad culls everything under it; only SDL is given
    // the one-pixel substitute.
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
