// The OpenGL ES 2.0 drawing backend, the same on the phone and on the desktop: the scene tree as
// batched textured quads (one vertex array a frame, one draw call per run of the same texture and
// clip; pictures share texture pages and colours are premultiplied, so sprites of many pictures and
// of both blend modes share a run), PNG images through libpng, text through FreeType rasterised at
// the screen's own scale, the design area scaled uniformly into the surface with dark margins. It
// needs a current GL ES 2 context on the calling thread; the host owns the context (SDL window, EGL,
// GLSurfaceView).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gx/runner.h"

namespace gx::gles {

struct FrameStats {
    int drawn = 0, culled = 0;  // quads drawn and quads skipped as off-screen (or clipped away)
    int drawCalls = 0;          // glDrawElements calls of the frame
    int vertices = 0;
    int pages = 0;  // shared texture pages holding pictures (16 MiB of GPU memory each)
};

// Limits on decoded pictures: no real content comes near them, hostile headers are refused.
constexpr int kMaxTextureSide = 4096;                   // pixels, either side
constexpr size_t kMaxTextureBytes = size_t{512} << 20;  // all decoded pictures together (RGBA)

// Decoded RGBA pixels, top row first (straight alpha as decoded; the renderer premultiplies its own).
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG held in memory. False (and `why` says what) for a broken file, a side above
// kMaxTextureSide or more than `budget` bytes of pixels; nothing is allocated for refused headers.
bool DecodePng(const std::string& bytes, Pixels& out, std::string& why, size_t budget = kMaxTextureBytes);
// Writes RGBA pixels (top row first) as an opaque PNG file.
bool WritePng(const std::string& file, const Pixels& px);

class Renderer : public Backend {
  public:
    // Needs a current GL ES 2 context; null with a log line when there is none or shaders fail.
    // Installs the FreeType measurer for captions while it lives.
    static std::unique_ptr<Renderer> Create();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The drawing surface in pixels (the window's drawable, the phone's surface, the off-screen target).
    void SetOutputSize(int w, int h);
    // The surface is as large as the Runner's frame size in pixels, whenever that changes (phones).
    void FollowFrameSize(bool on) { followFrame_ = on; }
    void Draw(Stage* stage, float fadeAlpha, Rgb fadeColor) override;
    // Called when the host may have a new context: when the old one really is gone, shaders, buffers
    // and textures are made again from the decoded pixels kept in memory (no file is read again).
    void ContextRestored() override;
    void SetEnabled(bool on) { enabled_ = on; }
    // Off: frames are built (walk, vertex array, batches) but not handed to GL; benchmarks use it to
    // tell the renderer's own cost from the driver's.
    void SetSubmitting(bool on);
    FrameStats LastFrame() const { return stats_; }
    // Times the GL objects were made again since creation (0 while the first context lives).
    int Rebuilds() const { return rebuilds_; }
    // The pixels of the last frame drawn (call before the buffers are swapped).
    bool ReadPixels(Pixels& out) const;

    struct Impl;

  private:
    Renderer() = default;
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true, followFrame_ = false;
    FrameStats stats_;
    int rebuilds_ = 0;
};

// A GL ES 2 context without a window (EGL on Mesa: surfaceless, else a pbuffer), drawing into a
// framebuffer of its own of the given size. For screenshots, tests and benchmarks.
class Offscreen {
  public:
    static std::unique_ptr<Offscreen> Open(int w, int h);  // null with a log line
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    int Width() const { return w_; }
    int Height() const { return h_; }
    bool MakeCurrent();
    // A new size for the picture (what a phone does when it turns); the context stays.
    bool Resize(int w, int h);
    // Forgets the context and makes a new one (what a phone does on a return to the foreground).
    bool Recreate();

  private:
    Offscreen() = default;
    bool Build();
    void Destroy();
    void *display_ = nullptr, *context_ = nullptr, *surface_ = nullptr;
    unsigned fbo_ = 0, color_ = 0;
    int w_ = 0, h_ = 0;
};

}  // namespace gx::gles
