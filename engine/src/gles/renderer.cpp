// The scene tree drawn with OpenGL ES 2.0: every node becomes quads in one vertex array per frame;
// quads of the same texture, blend mode and clip rectangle run together in one draw call.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/quad_geometry.h"
#include "gles/glyphs.h"
#include "gx/draw.h"
#include "gx/gles.h"
#include "gx/puppet.h"
#include "gx/ui.h"

namespace gx::gles {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kQuadsPerCall = 16384;  // 16-bit indices: 65,536 vertices per draw call
constexpr Rgb kMargin{14, 15, 22};    // the frame around the picture on screens of another shape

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

Affine RotateCw(float deg) {  // clockwise degrees in a y-up space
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

using Color = quad::Colour;

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

using UV = quad::TexPoint;

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
};

IRect Intersect(IRect a, IRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return IRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Shared by every renderer and by the images' backend data (which may outlive a renderer).
struct ImageTex {
    Pixels px;  // decoded once and kept: a lost context gets its textures back from here
    GLuint id = 0;
    uint32_t generation = 0;
    bool failed = false;
};

struct Shared {
    uint32_t generation = 1;  // GL names of another generation belong to a context that is gone
    bool glAlive = false;     // a renderer (and its context) is current
    size_t decodedBytes = 0;
    std::unordered_set<ImageTex*> live;
};

Shared& G() {
    static auto* s = new Shared();  // never destroyed: images may be released during static destruction
    return *s;
}

void FreeImageTex(void* p) {
    auto* t = static_cast<ImageTex*>(p);
    Shared& g = G();
    g.live.erase(t);
    g.decodedBytes -= std::min(g.decodedBytes, t->px.rgba.size());
    if (t->id && g.glAlive && t->generation == g.generation) glDeleteTextures(1, &t->id);
    delete t;
}

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
uniform vec2 u_view;
varying vec2 v_uv;
varying vec4 v_col;
void main() {
    gl_Position = vec4(a_pos.x * u_view.x - 1.0, 1.0 - a_pos.y * u_view.y, 0.0, 1.0);
    v_uv = a_uv;
    v_col = a_col;
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_col;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_col;
}
)";

GLuint Compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    if (!s) return 0;
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        Log("gles: a shader does not compile (%s)", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint MakeTexture(int w, int h, GLenum format, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    return id;
}

Extent MeasureHook(const std::string& utf8, const std::string& font, float size);

}  // namespace

struct Renderer::Impl {
    struct Batch {
        GLuint tex;
        bool add;
        int clip;
        uint32_t first, quads;  // first quad, quad count
    };
    using Paint = quad::Paint;

    GLuint prog = 0, vbo = 0, ibo = 0, white = 0;
    GLint maxSide = 2048;  // the context's texture limit
    bool submit = true;
    GLint aPos = -1, aUv = -1, aCol = -1, uView = -1, uTex = -1;
    int outW = 480, outH = 800;
    float scale = 1;  // pixels per design point
    std::vector<Vertex> verts;
    std::vector<Batch> batches;
    std::vector<IRect> clips;    // clip rectangles of this frame; 0 is the picture
    std::vector<int> clipStack;  // indices into clips
    Glyphs glyphs;
    std::vector<Puppet::Pose> poses, poseScratch;
    std::unordered_set<std::string> missing;  // names already reported
    FrameStats stats;

    bool MakeGl();
    bool Lost() const { return !prog || glIsProgram(prog) != GL_TRUE || glIsTexture(white) != GL_TRUE; }
    void DeleteGl();

    ImageTex* TexOf(Image* img);
    GLuint PageTex(int page);
    void Flush();

    void Walk(Visual* v, const Affine& parentToScreen);
    void DrawSelf(Visual* v, const Affine& childSpace);
    void DrawControl(Control* c, const Affine& m, const Paint& p);
    void DrawCell(const Cell* cell, const Affine& m, float w, float h, const Paint& p, bool mx = false,
                  bool my = false, float maxX = 1e30f);
    void DrawTexture(ImageTex* t, const Affine& m, Box local, Box src, const Paint& p);
    void DrawText(const std::string& text, const std::string& font, float size, const Affine& m, float w,
                  float h, const Paint& p);
    void DrawGlyphs(Image* img, const std::string& text, const std::string& glyphs, int cw, int ch,
                    const Affine& m, const Paint& p);
    void FillBox(const Affine& m, Box local, Rgb c, uint8_t alpha);
    bool Quad(GLuint tex, const Affine& m, const Pt local[4], const UV uv[4], Color col, bool add);
    // A quad in the paint's colour, and again added for the highlight.
    void PaintQuad(GLuint tex, const Affine& m, const quad::Corners& k, const Paint& p);
    Image* ImageNamed(const std::string& file);
    const Cell* CellNamed(const std::string& name);
    void PushClip(const Affine& m, Box local);
    void PopClip();
};

Renderer::Impl* g_measuring = nullptr;  // the renderer whose fonts measure captions

namespace {
Extent MeasureHook(const std::string& utf8, const std::string& font, float size) {
    if (!g_measuring) return Caption::Measure(utf8, size);
    return g_measuring->glyphs.Measure(utf8, font, size);
}
}  // namespace

bool Renderer::Impl::MakeGl() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log("gles: the shader program does not link");
        glDeleteProgram(prog);
        prog = 0;
        return false;
    }
    aPos = glGetAttribLocation(prog, "a_pos");
    aUv = glGetAttribLocation(prog, "a_uv");
    aCol = glGetAttribLocation(prog, "a_col");
    uView = glGetUniformLocation(prog, "u_view");
    uTex = glGetUniformLocation(prog, "u_tex");
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    std::vector<uint16_t> idx(static_cast<size_t>(kQuadsPerCall) * 6);
    for (int q = 0; q < kQuadsPerCall; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t six[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                           b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(six, six + 6, idx.begin() + q * 6);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
    const uint8_t px[4] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, GL_RGBA, px);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return true;
}

void Renderer::Impl::DeleteGl() {
    if (prog) glDeleteProgram(prog);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (white) glDeleteTextures(1, &white);
    prog = vbo = ibo = white = 0;
}

std::unique_ptr<Renderer> Renderer::Create() {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        Log("gles: no current OpenGL ES context; nothing is drawn");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    r->impl_ = std::make_unique<Impl>();
    Shared& g = G();
    ++g.generation;  // textures of an earlier renderer belong to its context
    if (!r->impl_->MakeGl()) return nullptr;
    g.glAlive = true;
    r->impl_->verts.reserve(4096 * 4);
    r->impl_->batches.reserve(256);
    r->impl_->clips.reserve(16);
    r->impl_->clipStack.reserve(16);
    g_measuring = r->impl_.get();
    Caption::SetMeasurer(&MeasureHook);
    Log("gles: drawing with %s (%s)", reinterpret_cast<const char*>(version),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return r;
}

Renderer::~Renderer() {
    if (!impl_) return;
    Shared& g = G();
    if (!impl_->Lost()) {
        for (ImageTex* t : g.live)
            if (t->id && t->generation == g.generation) glDeleteTextures(1, &t->id);
        for (AtlasPage& p : impl_->glyphs.Pages())
            if (p.tex && p.generation == g.generation) glDeleteTextures(1, &p.tex);
        impl_->DeleteGl();
    }
    for (ImageTex* t : g.live) t->id = 0;
    g.glAlive = false;
    ++g.generation;
    if (g_measuring == impl_.get()) {
        g_measuring = nullptr;
        Caption::SetMeasurer(nullptr);
    }
}

void Renderer::SetSubmitting(bool on) {
    impl_->submit = on;
}

void Renderer::SetOutputSize(int w, int h) {
    impl_->outW = std::max(1, w);
    impl_->outH = std::max(1, h);
}

void Renderer::ContextRestored() {
    // Phones call this whenever a surface is made; only a context that really is new needs the work.
    if (!impl_->Lost()) return;
    Shared& g = G();
    ++g.generation;  // every texture name is stale; images and pages upload again from memory
    impl_->prog = impl_->vbo = impl_->ibo = impl_->white = 0;
    for (AtlasPage& p : impl_->glyphs.Pages()) p.tex = 0;
    for (ImageTex* t : g.live) t->id = 0;
    if (!impl_->MakeGl()) Log("gles: cannot rebuild the drawing state after the context was lost");
    ++rebuilds_;
}

bool Renderer::ReadPixels(Pixels& out) const {
    int w = impl_->outW, h = impl_->outH;
    out.w = w;
    out.h = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows start at the bottom.
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &out.rgba[static_cast<size_t>(h - 1 - y) * row];
        std::copy(a, a + row, tmp.begin());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
    return true;
}

void Renderer::Draw(Stage* stage, float fadeAlpha, Rgb fadeColor) {
    if (!enabled_) return;
    Impl& d = *impl_;
    if (!d.prog) return;
    if (followFrame_) {
        Extent f = Runner::Get().FrameSize();
        SetOutputSize(static_cast<int>(std::lround(f.w)), static_cast<int>(std::lround(f.h)));
    }
    d.stats = FrameStats{};
    d.verts.clear();
    d.batches.clear();
    d.clips.clear();
    d.clipStack.clear();
    if (d.glyphs.Overflowed())
        for (size_t i = 1; i < d.glyphs.Pages().size(); ++i) {
            AtlasPage& p = d.glyphs.Pages()[i];
            if (p.tex && p.generation == G().generation) glDeleteTextures(1, &p.tex);
            p.tex = 0;
        }
    d.glyphs.BeginFrame();

    // The design area scaled uniformly into the surface and centred (inside the host's safe insets);
    // the rest is a dark frame. Design y points up.
    Runner& run = Runner::Get();
    Extent design = run.VisibleSize();
    if (design.w <= 0 || design.h <= 0) design = {480, 800};
    Box pic = run.PictureRect();
    Extent frame = run.FrameSize();
    // The host's frame size may count points while the surface counts pixels (high-density screens).
    float fx = frame.w > 0 ? d.outW / frame.w : 1, fy = frame.h > 0 ? d.outH / frame.h : 1;
    Box px{pic.x * fx, pic.y * fy, pic.w * fx, pic.h * fy};
    d.scale = px.w / design.w;
    IRect picture{static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
                  static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h))};
    picture = Intersect(picture, IRect{0, 0, d.outW, d.outH});
    d.clips.push_back(picture);
    d.clipStack.push_back(0);

    if (d.submit) {
        glViewport(0, 0, d.outW, d.outH);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(kMargin.r / 255.0f, kMargin.g / 255.0f, kMargin.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(picture.x, d.outH - picture.y - picture.h, picture.w, picture.h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Affine screen;
    screen.a = d.scale;
    screen.d = -d.scale;
    screen.tx = px.x;
    screen.ty = px.y + design.h * d.scale;
    if (stage) d.Walk(stage, screen);
    if (fadeAlpha > 0) {  // 0..255
        int a = std::clamp(static_cast<int>(std::lround(fadeAlpha)), 0, 255);
        d.FillBox(screen, Box{0, 0, design.w, design.h}, fadeColor, static_cast<uint8_t>(a));
    }
    d.Flush();
    stats_ = d.stats;
}

ImageTex* Renderer::Impl::TexOf(Image* img) {
    if (!img) return nullptr;
    Shared& g = G();
    if (img->backendData && img->backendFree != &FreeImageTex) {
        // Another backend's texture (an earlier platform in the same process): ours from now on.
        if (img->backendFree) img->backendFree(img->backendData);
        img->backendData = nullptr;
    }
    auto* t = static_cast<ImageTex*>(img->backendData);
    if (!t) {
        t = new ImageTex();
        img->backendData = t;
        img->backendFree = &FreeImageTex;
        g.live.insert(t);
        auto bytes = Assets::Read(img->Key());
        std::string why;
        size_t left = kMaxTextureBytes - std::min(kMaxTextureBytes, g.decodedBytes);
        if (!bytes) {
            t->failed = true;
            Log("draw: cannot read image %s", img->Key().c_str());
        } else if (!DecodePng(*bytes, t->px, why, left)) {
            t->failed = true;
            Log("draw: cannot decode image %s (%s); it is drawn blank", img->Key().c_str(), why.c_str());
        } else if (t->px.w > maxSide || t->px.h > maxSide) {
            t->failed = true;
            Log("draw: image %s (%dx%d) is larger than this GPU's %d pixels a side; it is drawn blank",
                img->Key().c_str(), t->px.w, t->px.h, maxSide);
            t->px = Pixels{};
        } else {
            g.decodedBytes += t->px.rgba.size();
        }
    }
    if (t->failed) return nullptr;
    if (!t->id || t->generation != g.generation) {
        t->id = MakeTexture(t->px.w, t->px.h, GL_RGBA, t->px.rgba.data());
        t->generation = g.generation;
    }
    return t;
}

GLuint Renderer::Impl::PageTex(int page) {
    AtlasPage& p = glyphs.Pages()[static_cast<size_t>(page)];
    Shared& g = G();
    if (!p.tex || p.generation != g.generation) {
        p.tex = MakeTexture(AtlasPage::kSide, AtlasPage::kSide, GL_LUMINANCE_ALPHA, p.pixels.data());
        p.generation = g.generation;
        p.dirtyY0 = AtlasPage::kSide;
        p.dirtyY1 = 0;
    }
    return p.tex;
}

void Renderer::Impl::Flush() {
    if (!submit) {
        stats.vertices = static_cast<int>(verts.size());
        stats.drawCalls = static_cast<int>(batches.size());
        return;
    }
    // Glyphs rasterised this frame reach their pages' textures first.
    for (AtlasPage& p : glyphs.Pages()) {
        if (!p.tex || p.generation != G().generation || p.dirtyY1 <= p.dirtyY0) continue;
        glBindTexture(GL_TEXTURE_2D, p.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.dirtyY0, AtlasPage::kSide, p.dirtyY1 - p.dirtyY0,
                        GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                        &p.pixels[static_cast<size_t>(p.dirtyY0) * AtlasPage::kSide * 2]);
        p.dirtyY0 = AtlasPage::kSide;
        p.dirtyY1 = 0;
    }
    stats.vertices = static_cast<int>(verts.size());
    if (batches.empty()) return;
    glUseProgram(prog);
    glUniform2f(uView, 2.0f / static_cast<float>(outW), 2.0f / static_cast<float>(outH));
    glUniform1i(uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The frame's one vertex upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(static_cast<GLuint>(aPos));
    glEnableVertexAttribArray(static_cast<GLuint>(aUv));
    glEnableVertexAttribArray(static_cast<GLuint>(aCol));
    glEnable(GL_BLEND);
    GLuint boundTex = 0;
    int boundClip = -1, boundBlend = -1;
    for (const Batch& b : batches) {
        if (b.tex != boundTex) {
            glBindTexture(GL_TEXTURE_2D, b.tex);
            boundTex = b.tex;
        }
        if (static_cast<int>(b.add) != boundBlend) {
            if (b.add) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            boundBlend = b.add;
        }
        if (b.clip != boundClip) {
            const IRect& c = clips[static_cast<size_t>(b.clip)];
            glScissor(c.x, outH - c.y - c.h, c.w, c.h);
            boundClip = b.clip;
        }
        // ES 2 has no base vertex: the attributes point at the batch's first quad.
        auto base = static_cast<uintptr_t>(b.first) * 4 * sizeof(Vertex);
        glVertexAttribPointer(static_cast<GLuint>(aPos), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base));
        glVertexAttribPointer(static_cast<GLuint>(aUv), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + 8));
        glVertexAttribPointer(static_cast<GLuint>(aCol), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + 16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
}

bool Renderer::Impl::Quad(GLuint tex, const Affine& m, const Pt local[4], const UV uv[4], Color col,
                          bool add) {
    Vertex v[4];
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        Pt s = m.Apply(local[i]);
        v[i] = Vertex{s.x, s.y, uv[i].u, uv[i].v, col.r, col.g, col.b, col.a};
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    // Off the picture (or outside the scroller being drawn): skip.
    int clip = clipStack.back();
    const IRect& c = clips[static_cast<size_t>(clip)];
    if (c.w <= 0 || c.h <= 0 || maxX < c.x || minX > c.x + c.w || maxY < c.y || minY > c.y + c.h ||
        !(maxX > minX) || !(maxY > minY)) {
        ++stats.culled;
        return false;
    }
    if (batches.empty() || batches.back().tex != tex || batches.back().add != add ||
        batches.back().clip != clip || batches.back().quads >= static_cast<uint32_t>(kQuadsPerCall)) {
        batches.push_back(Batch{tex, add, clip, static_cast<uint32_t>(verts.size() / 4), 0});
    }
    ++batches.back().quads;
    verts.insert(verts.end(), v, v + 4);
    ++stats.drawn;
    return true;
}

void Renderer::Impl::Walk(Visual* v, const Affine& parentToScreen) {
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

void Renderer::Impl::DrawSelf(Visual* v, const Affine& childSpace) {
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
            ImageTex* t = TexOf(sp->Texture());
            GLuint tex = t ? t->id : white;
            static const UV uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (const Spark& s : sp->Live()) {
                float k = s.life > 0 ? std::clamp(s.age / s.life, 0.0f, 1.0f) : 1.0f;
                float half = (s.size0 + (s.size1 - s.size0) * k) * 0.5f;
                if (half <= 0) continue;
                uint8_t rgba[4];
                sp->ColorAt(s, rgba);
                Color col{Mul8(rgba[0], p.tint.r), Mul8(rgba[1], p.tint.g), Mul8(rgba[2], p.tint.b),
                          Mul8(rgba[3], p.alpha)};
                if (col.a == 0) continue;
                const Pt q[4] = {{s.pos.x - half, s.pos.y - half},
                                 {s.pos.x + half, s.pos.y - half},
                                 {s.pos.x + half, s.pos.y + half},
                                 {s.pos.x - half, s.pos.y + half}};
                Quad(tex, m, q, uv, col, true);  // sparks are light: they always add to what is below
            }
            break;
        }
        case DrawKind::Puppet: {
            auto* pup = static_cast<Puppet*>(v);
            pup->PoseInto(poses, poseScratch);
            // By z, bones of equal z in their order (an insertion sort: a handful of bones, no buffer).
            for (size_t i = 1; i < poses.size(); ++i)
                for (size_t j = i; j > 0 && poses[j].z < poses[j - 1].z; --j)
                    std::swap(poses[j], poses[j - 1]);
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

void Renderer::Impl::DrawControl(Control* c, const Affine& m, const Paint& p) {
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
                if (ImageTex* t = TexOf(ImageNamed(s->ImageFile()))) {
                    auto pw = static_cast<float>(t->px.w), ph = static_cast<float>(t->px.h);
                    float w = size.w > 0 ? size.w : pw, h = size.h > 0 ? size.h : ph;
                    DrawTexture(t, m, Box{0, 0, w, h}, Box{0, 0, pw, ph}, p);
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
            auto* dl = static_cast<DigitLabel*>(c);
            DrawGlyphs(ImageNamed(dl->ImageFile()), dl->Text(), dl->Glyphs(), dl->CellW(), dl->CellH(), m, p);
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
            if (e->Focused() && (Runner::Get().FrameCount() / 30) % 2 == 0) {
                DrawText(e->Text() + "|", "Arial", fontSize, m, size.w, size.h, p);
            } else {
                DrawText(e->Text(), "Arial", fontSize, m, size.w, size.h, p);
            }
            break;
        }
    }
}

void Renderer::Impl::DrawCell(const Cell* cell, const Affine& m, float w, float h, const Paint& p, bool mx,
                              bool my, float maxX) {
    if (!cell || !cell->image) return;
    ImageTex* t = TexOf(cell->image.get());
    quad::Corners k;
    if (!t || !quad::CellCorners(*cell, static_cast<float>(t->px.w), static_cast<float>(t->px.h), w, h, mx,
                                 my, maxX, k))
        return;
    PaintQuad(t->id, m, k, p);
}

void Renderer::Impl::DrawTexture(ImageTex* t, const Affine& m, Box local, Box src, const Paint& p) {
    quad::Corners k;
    if (quad::RegionCorners(local, src, static_cast<float>(t->px.w), static_cast<float>(t->px.h), k))
        PaintQuad(t->id, m, k, p);
}

void Renderer::Impl::PaintQuad(GLuint tex, const Affine& m, const quad::Corners& k, const Paint& p) {
    if (!Quad(tex, m, k.q, k.uv, quad::BaseColour(p), p.additive)) return;
    if (Color add; quad::HighlightColour(p, add)) Quad(tex, m, k.q, k.uv, add, true);
}

void Renderer::Impl::DrawText(const std::string& text, const std::string& font, float size, const Affine& m,
                              float w, float h, const Paint& p) {
    if (text.empty()) return;
    static const std::string kDefaultFont = "Arial";
    int face = glyphs.FaceFor(font.empty() ? kDefaultFont : font);
    // Rasterised at the pixels the screen shows, laid out in design units.
    float k = scale > 0 ? scale : 1;
    int px = std::clamp(static_cast<int>(std::lround(size * k)), 1, 400);
    LineMetrics lm = glyphs.Metrics(face, px);
    if (face < 0) lm = LineMetrics{std::round(size * k), 0, std::round(1.25f * size * k)};
    float boxAdvance = std::round(0.6f * size * k);
    // Widest line and line count first.
    float wMax = 0, lineW = 0;
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            wMax = std::max(wMax, lineW);
            lineW = 0;
            ++lines;
            continue;
        }
        const Glyph* g = face >= 0 ? glyphs.Get(face, px, cp) : nullptr;
        lineW += g ? g->advance : boxAdvance;
    }
    wMax = std::max(wMax, lineW);
    float blockW = std::ceil(wMax) / k;
    float blockH = ((lm.ascent - lm.descent) + lm.lineSkip * static_cast<float>(lines - 1)) / k;
    // Centred in the node's box (the box is the measured size as a rule), lines left-aligned.
    float bw = w > 0 ? w : blockW, bh = h > 0 ? h : blockH;
    float left = (bw - blockW) / 2, top = (bh - blockH) / 2 + blockH;
    if (m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0) {
        // Upright text starts on a whole pixel, so glyphs land on the pixel grid unfiltered.
        Pt s = m.Apply(Pt{left, top});
        left += (std::round(s.x) - s.x) / m.a;
        top += (std::round(s.y) - s.y) / m.d;
    }
    Color col{p.tint.r, p.tint.g, p.tint.b, p.alpha};
    float penX = 0, baseline = lm.ascent;  // pixels from the block's top-left
    constexpr float kInvPage = 1.0f / AtlasPage::kSide;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            penX = 0;
            baseline += lm.lineSkip;
            continue;
        }
        const Glyph* g = face >= 0 ? glyphs.Get(face, px, cp) : nullptr;
        if (!g) {
            // No font: an outlined box per visible character.
            if (cp != ' ') {
                float x0 = left + (penX + 1) / k, x1 = left + (penX + boxAdvance - 1) / k;
                float yT = top - (baseline - lm.ascent * 0.8f) / k, yB = top - baseline / k;
                float t1 = 1 / k;
                Rgb c = p.tint;
                FillBox(m, Box{x0, yB, x1 - x0, t1}, c, p.alpha);
                FillBox(m, Box{x0, yT - t1, x1 - x0, t1}, c, p.alpha);
                FillBox(m, Box{x0, yB, t1, yT - yB}, c, p.alpha);
                FillBox(m, Box{x1 - t1, yB, t1, yT - yB}, c, p.alpha);
            }
            penX += boxAdvance;
            continue;
        }
        if (g->page >= 0 && g->w > 0 && g->h > 0) {
            float x0 = left + (penX + static_cast<float>(g->left)) / k;
            float yT = top - (baseline - static_cast<float>(g->top)) / k;
            float x1 = x0 + static_cast<float>(g->w) / k, yB = yT - static_cast<float>(g->h) / k;
            float u0 = static_cast<float>(g->x) * kInvPage, v0 = static_cast<float>(g->y) * kInvPage;
            float u1 = static_cast<float>(g->x + g->w) * kInvPage,
                  v1 = static_cast<float>(g->y + g->h) * kInvPage;
            const Pt q[4] = {{x0, yB}, {x1, yB}, {x1, yT}, {x0, yT}};
            const UV uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            Quad(PageTex(g->page), m, q, uv, col, p.additive);
        }
        penX += g->advance;
    }
}

void Renderer::Impl::DrawGlyphs(Image* img, const std::string& text, const std::string& glyphSet, int cw,
                                int ch, const Affine& m, const Paint& p) {
    if (!img || cw <= 0 || ch <= 0 || text.empty()) return;
    ImageTex* t = TexOf(img);
    if (!t) return;
    int perRow = std::max(1, t->px.w / cw);
    for (size_t k = 0; k < text.size(); ++k) {
        size_t idx = glyphSet.find(text[k]);
        if (idx == std::string::npos) continue;  // unknown characters draw nothing
        int col = static_cast<int>(idx) % perRow, row = static_cast<int>(idx) / perRow;
        Box src{static_cast<float>(col * cw), static_cast<float>(row * ch), static_cast<float>(cw),
                static_cast<float>(ch)};
        DrawTexture(t, m, Box{static_cast<float>(k) * cw, 0, static_cast<float>(cw), static_cast<float>(ch)},
                    src, p);
    }
}

void Renderer::Impl::FillBox(const Affine& m, Box local, Rgb c, uint8_t alpha) {
    if (alpha == 0 || local.w <= 0 || local.h <= 0) return;
    const Pt q[4] = {{local.x, local.y},
                     {local.x + local.w, local.y},
                     {local.x + local.w, local.y + local.h},
                     {local.x, local.y + local.h}};
    static const UV uv[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    Quad(white, m, q, uv, Color{c.r, c.g, c.b, alpha}, false);
}

Image* Renderer::Impl::ImageNamed(const std::string& file) {
    if (file.empty()) return nullptr;
    if (Image* img = ImageStore::Find(file)) return img;
    if (missing.count(file)) return nullptr;
    Image* img = ImageStore::Load(file);
    if (!img) missing.insert(file);  // ImageStore logs the miss once; do not ask again every frame
    return img;
}

const Cell* Renderer::Impl::CellNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    const Cell* c = CellBook::Find(name);
    if (!c && missing.insert("cell:" + name).second) Log("draw: no sheet cell named %s", name.c_str());
    return c;
}

void Renderer::Impl::PushClip(const Affine& m, Box local) {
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
    IRect r{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(maxX)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(maxY)) - r.y);
    r = Intersect(r, clips[static_cast<size_t>(clipStack.back())]);
    clipStack.push_back(static_cast<int>(clips.size()));
    clips.push_back(r);
}

void Renderer::Impl::PopClip() {
    if (clipStack.size() > 1) clipStack.pop_back();
}

}  // namespace gx::gles
