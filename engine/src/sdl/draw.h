// Draws the scene tree with SDL_Renderer: every node as textured triangles under its world transform,
// the design area stretched over the output (exact fit, design y up).
#pragma once

#include "core/quad_geometry.h"

#include <SDL.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "gx/assets.h"
#include "gx/runner.h"
#include "gx/sdl.h"
#include "gx/ui.h"

namespace gx::sdl {

class Drawer : public Backend {
  public:
    explicit Drawer(SDL_Renderer* r);
    ~Drawer() override;
    void Draw(Stage* stage, float fadeAlpha, Rgb fadeColor) override;
    void ContextRestored() override;
    void SetEnabled(bool on) { enabled_ = on; }
    // Nodes drawn and skipped as off-screen in the last frame (for tests and statistics).
    int DrawnLastFrame() const { return drawn_; }
    int CulledLastFrame() const { return culled_; }

  private:
    using Paint = quad::Paint;
    void Walk(Visual* v, const Affine& parentToScreen);
    void DrawSelf(Visual* v, const Affine& childSpace);
    void DrawControl(Control* c, const Affine& m, const Paint& p);
    // A sheet cell filling the box [0,w]×[0,h] of local space (the cell's untrimmed size maps onto the
    // box); only the part left of maxX is drawn (gauges).
    void DrawCell(const Cell* cell, const Affine& m, float w, float h, const Paint& p, bool mx = false,
                  bool my = false, float maxX = 1e30f);
    // A texture region (pixels, top-left origin) onto a local rectangle.
    void DrawTexture(SDL_Texture* tex, const Affine& m, Box local, SDL_FRect src, const Paint& p);
    void DrawText(const std::string& text, const std::string& font, float size, const Affine& m, float w,
                  float h, const Paint& p);
    void DrawGlyphs(Image* img, const std::string& text, const std::string& glyphs, int cw, int ch,
                    const Affine& m, const Paint& p);
    void FillBox(const Affine& m, Box local, Rgb c, uint8_t alpha);
    // Draws the two triangles of a quad; corners in local space, UVs normalised. False when culled.
    // A quad in the paint's colour, and again added for the highlight.
    void PaintQuad(SDL_Texture* tex, const Affine& m, const quad::Corners& k, const Paint& p);
    bool Quad(SDL_Texture* tex, const Affine& m, const Pt local[4], const SDL_FPoint uv[4], SDL_Color col,
              SDL_BlendMode blend);
    Image* ImageNamed(const std::string& file);
    const Cell* CellNamed(const std::string& name);
    void PushClip(const Affine& m, Box local);
    void PopClip();

    SDL_Renderer* r_;
    bool enabled_ = true;
    int outW_ = 480, outH_ = 800;
    int drawn_ = 0, culled_ = 0;
    std::vector<SDL_Rect> clips_;
    std::unordered_set<std::string> missing_;  // names already reported
};

}  // namespace gx::sdl
