// Draws the scene tree with SDL_Renderer: every node as textured triangles under its world transform,
// the design area stretched over the output (exact fit, design y up).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "core/scene_walk.h"
#include "gx/assets.h"
#include "gx/runner.h"
#include "gx/sdl.h"
#include "gx/ui.h"

namespace gx::sdl {

class Drawer : public Backend, private walk::SceneWalk<Drawer, SDL_Texture*> {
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
    friend class walk::SceneWalk<Drawer, SDL_Texture*>;
    static constexpr quad::TexPoint kSolidUv{0, 0};  // untextured: the coordinates are not read

    bool Texture(Image* img, TexRef& out);
    SDL_Texture* Solid() { return nullptr; }
    // Draws the two triangles of a quad; corners in local space, UVs normalised. False when culled.
    bool Quad(SDL_Texture* tex, const Affine& m, const Pt local[4], const quad::TexPoint uv[4],
              quad::Colour col, bool additive);
    void DrawText(const std::string& text, const std::string& font, float size, const Affine& m, float w,
                  float h, const Paint& p);
    void PushClip(const Affine& m, Box local);
    void PopClip();

    SDL_Renderer* r_;
    bool enabled_ = true;
    int outW_ = 480, outH_ = 800;
    int drawn_ = 0, culled_ = 0;
    std::vector<SDL_Rect> clips_;
};

}  // namespace gx::sdl
