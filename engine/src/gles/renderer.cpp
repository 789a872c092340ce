// The scene tree drawn with OpenGL ES 2.0: every node becomes quads in one vertex array per frame;
// quads of the same texture and clip rectangle run together in one draw call. Pictures up to
// kMaxPackedSide a side share big texture pages, so the sprites of many pictures are one texture.
// Colours are premultiplied
// by their alpha (textures once when uploaded, vertex colours as quads are made), so one blend function
// serves both ways of drawing: a normal quad carries its alpha, an additive one carries alpha 0 and
// adds its colour while the destination keeps its own alpha.
#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "core/scene_walk.h"
#include "gles/glyphs.h"
#include "gx/gles.h"

namespace gx::gles {
namespace {

constexpr int kQuadsPerCall = 16384;  // 16-bit indices: 65,536 vertices per draw call
constexpr Rgb kMargin{14, 15, 22};    // the frame around the picture on screens of another shape

// Shared texture pages. A page costs kPageSide² × 4 bytes of GPU memory (16 MiB) and nothing in main
// memory beyond the pixels each picture keeps anyway (a page is uploaded picture by picture from
// them). The content's pictures are at most 1024 a side but for a few full-screen panels (2048 wide),
// which keep a texture of their own.
constexpr int kPageSide = 2048;       // or the GPU's limit when that is smaller
constexpr int kMaxPackedSide = 1024;  // larger pictures have a texture of their own
// Edge pixels repeated around each picture in a page: linear filtering at a picture's edge reads its
// own edge (as CLAMP_TO_EDGE does for a texture of its own), never the neighbour. Two, not one, for
// texture coordinates a little off on GPUs with little precision to spare.
constexpr int kGutter = 2;

using Color = quad::Colour;

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

using UV = quad::TexPoint;

using IRect = walk::PixelRect;  // pixels, top-left origin

IRect Intersect(IRect a, IRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return IRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

struct PageRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A shared texture page: pictures with their gutters, and free rectangles around them (guillotine cuts,
// the best fitting one taken; a picture released gives its rectangle back, merged with free neighbours,
// and a page with no pictures left frees its texture and starts empty).
struct TexPage {
    int side = 0;
    GLuint tex = 0;  // 0 until made in this context; GL memory only while pictures are in it
    uint32_t generation = 0;
    int pictures = 0;
    PageRect white;  // one white pixel (gutter around it) every page has, for plain colours
    std::vector<PageRect> free;
};

// Shared by every renderer and by the images' backend data (which may outlive a renderer).
struct ImageTex {
    Pixels px;      // decoded once, premultiplied and kept: a lost context gets its textures back from here
    GLuint id = 0;  // a texture of its own (a picture not in a page)
    int page = -1;  // or a place in a page: `at` is the picture with its gutter
    PageRect at;
    uint32_t generation = 0;  // of the upload (to its own texture or its page)
    bool failed = false;
};

struct Shared {
    uint32_t generation = 1;  // GL names of another generation belong to a context that is gone
    bool glAlive = false;     // a renderer (and its context) is current
    size_t decodedBytes = 0;
    std::unordered_set<ImageTex*> live;
    std::vector<TexPage> pages;
};

Shared& G() {
    static auto* s = new Shared();  // never destroyed: images may be released during static destruction
    return *s;
}

// The best fitting free rectangle of the page for w × h, cut off it; false when none is large enough.
bool TakeRect(TexPage& p, int w, int h, PageRect& out) {
    size_t best = p.free.size();
    long bestLeft = LONG_MAX;
    for (size_t i = 0; i < p.free.size(); ++i) {
        const PageRect& r = p.free[i];
        long left = static_cast<long>(r.w) * r.h - static_cast<long>(w) * h;
        if (r.w >= w && r.h >= h && left < bestLeft) {
            best = i;
            bestLeft = left;
        }
    }
    if (best == p.free.size()) return false;
    PageRect r = p.free[best];
    p.free.erase(p.free.begin() + static_cast<ptrdiff_t>(best));
    out = PageRect{r.x, r.y, w, h};
    // What is left is cut along the shorter leftover side, so the larger piece stays whole.
    int rw = r.w - w, rh = r.h - h;
    PageRect right{r.x + w, r.y, rw, rw < rh ? h : r.h}, below{r.x, r.y + h, rw < rh ? r.w : w, rh};
    if (right.w > 0 && right.h > 0) p.free.push_back(right);
    if (below.w > 0 && below.h > 0) p.free.push_back(below);
    return true;
}

void GiveBack(TexPage& p, PageRect r) {
    p.free.push_back(r);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < p.free.size() && !merged; ++i)
            for (size_t j = 0; j < p.free.size() && !merged; ++j) {
                if (i == j) continue;
                PageRect& a = p.free[i];
                const PageRect b = p.free[j];
                if (a.x == b.x && a.w == b.w && a.y + a.h == b.y) {
                    a.h += b.h;
                    merged = true;
                } else if (a.y == b.y && a.h == b.h && a.x + a.w == b.x) {
                    a.w += b.w;
                    merged = true;
                }
                if (merged) p.free.erase(p.free.begin() + static_cast<ptrdiff_t>(j));
            }
    }
}

void EmptyPage(TexPage& p) {
    p.pictures = 0;
    p.free.assign(1, PageRect{0, 0, p.side, p.side});
    PageRect w;
    TakeRect(p, 1 + 2 * kGutter, 1 + 2 * kGutter, w);
    p.white = PageRect{w.x + kGutter, w.y + kGutter, 1, 1};
}

void FreeImageTex(void* p) {
    auto* t = static_cast<ImageTex*>(p);
    Shared& g = G();
    g.live.erase(t);
    g.decodedBytes -= std::min(g.decodedBytes, t->px.rgba.size());
    bool current = g.glAlive && t->generation == g.generation;
    if (t->id && current) glDeleteTextures(1, &t->id);
    if (t->page >= 0) {
        TexPage& pg = g.pages[static_cast<size_t>(t->page)];
        GiveBack(pg, t->at);
        if (--pg.pictures <= 0) {
            if (pg.tex && g.glAlive && pg.generation == g.generation) glDeleteTextures(1, &pg.tex);
            pg.tex = 0;
            EmptyPage(pg);
        }
    }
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

// A point in a 2048-pixel page needs more than half precision to land on the right texel.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 v_uv;
#else
varying vec2 v_uv;
#endif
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

// Straight alpha to premultiplied, in place (rounded to nearest).
void Premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

Extent MeasureHook(const std::string& utf8, const std::string& font, float size);

}  // namespace

// What a quad is drawn from: a texture, and where the picture's texture coordinates (0..1) land in it.
struct TexSlot {
    GLuint tex = 0;
    int page = -1;  // a shared page, or -1
    float u0 = 0, v0 = 0, su = 1, sv = 1;
};

struct Renderer::Impl : walk::SceneWalk<Renderer::Impl, TexSlot> {
    struct Batch {
        GLuint tex;
        int page;
        int clip;
        uint32_t first, quads;  // first quad, quad count
    };
    static constexpr UV kSolidUv{0.5f, 0.5f};  // a white texel (the slot maps every point onto it)

    GLuint prog = 0, ibo = 0, white = 0;
    GLint maxSide = 2048;  // the context's texture limit
    int lastPage = -1;     // the page of the last picture drawn: plain colours take its white
    bool submit = true;
    GLint aPos = -1, aUv = -1, aCol = -1, uView = -1, uTex = -1;
    int outW = 480, outH = 800;
    float scale = 1;  // pixels per design point
    std::vector<Vertex> verts;
    std::vector<Batch> batches;
    std::vector<IRect> clips;    // clip rectangles of this frame; 0 is the picture
    std::vector<int> clipStack;  // indices into clips
    Glyphs glyphs;
    FrameStats stats;

    bool MakeGl();
    bool Lost() const { return !prog || glIsProgram(prog) != GL_TRUE || glIsTexture(white) != GL_TRUE; }
    void DeleteGl();

    ImageTex* TexOf(Image* img);
    bool Pack(ImageTex* t);
    GLuint PageTexture(int page);
    void UploadIntoPage(ImageTex* t);
    GLuint PageTex(int page);
    void Flush();

    // The shared walk's backend side.
    bool Texture(Image* img, TexRef& out);
    TexSlot Solid();
    bool Quad(const TexSlot& tex, const Affine& m, const Pt local[4], const UV uv[4], Color col, bool add);
    void DrawText(const std::string& text, const std::string& font, float size, const Affine& m, float w,
                  float h, const Paint& p);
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
    if (ibo) glDeleteBuffers(1, &ibo);
    if (white) glDeleteTextures(1, &white);
    prog = ibo = white = 0;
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
        for (TexPage& p : g.pages)
            if (p.tex && p.generation == g.generation) glDeleteTextures(1, &p.tex);
        for (AtlasPage& p : impl_->glyphs.Pages())
            if (p.tex && p.generation == g.generation) glDeleteTextures(1, &p.tex);
        impl_->DeleteGl();
    }
    for (ImageTex* t : g.live) t->id = 0;
    for (TexPage& p : g.pages) p.tex = 0;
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
    impl_->prog = impl_->ibo = impl_->white = 0;
    for (AtlasPage& p : impl_->glyphs.Pages()) p.tex = 0;
    for (ImageTex* t : g.live) t->id = 0;
    for (TexPage& p : g.pages) p.tex = 0;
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
    // the rest is a dark frame.
    walk::FrameLayout f = walk::LayOutFrame(d.outW, d.outH);
    const Box& px = f.picture;
    d.scale = f.scale;
    IRect picture{static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
                  static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h))};
    picture = Intersect(picture, IRect{0, 0, d.outW, d.outH});
    d.clips.push_back(picture);
    d.clipStack.push_back(0);

    // The margins' colour, then the picture's black. (Painting the margins or the picture as quads of
    // the frame's run would spare the driver the second clear's allocations, but costs a software
    // rasteriser a blended pass over those pixels, several milliseconds a frame on a tall phone.)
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

    if (stage) d.Walk(stage, f.screen);
    d.DrawFade(f, fadeAlpha, fadeColor);
    d.Flush();
    for (const TexPage& p : G().pages) d.stats.pages += p.pictures > 0;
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
            Premultiply(t->px.rgba);
            g.decodedBytes += t->px.rgba.size();
        }
    }
    if (t->failed) return nullptr;
    if (t->page < 0 && !t->id) Pack(t);
    if (t->page >= 0) {
        PageTexture(t->page);
        if (t->generation != g.generation) UploadIntoPage(t);
    } else if (!t->id || t->generation != g.generation) {
        t->id = MakeTexture(t->px.w, t->px.h, GL_RGBA, t->px.rgba.data());
        t->generation = g.generation;
    }
    return t;
}

// A place in a page for a picture small enough (a new page when none has room); false: it keeps a
// texture of its own.
bool Renderer::Impl::Pack(ImageTex* t) {
    if (t->px.w > kMaxPackedSide || t->px.h > kMaxPackedSide) return false;
    Shared& g = G();
    const int w = t->px.w + 2 * kGutter, h = t->px.h + 2 * kGutter;
    int at = -1;
    for (size_t i = 0; i < g.pages.size() && at < 0; ++i)
        if (g.pages[i].side <= maxSide && TakeRect(g.pages[i], w, h, t->at)) at = static_cast<int>(i);
    if (at < 0) {
        // A new page; on a GPU whose limit leaves no page room for it, a texture of its own.
        TexPage fresh;
        fresh.side = std::min(kPageSide, static_cast<int>(maxSide));
        EmptyPage(fresh);
        if (!TakeRect(fresh, w, h, t->at)) return false;
        at = static_cast<int>(g.pages.size());
        g.pages.push_back(std::move(fresh));
    }
    t->page = at;
    t->generation = 0;  // not uploaded yet
    ++g.pages[static_cast<size_t>(at)].pictures;
    return true;
}

// The page's texture in this context (made, with its white texel, when it is not).
GLuint Renderer::Impl::PageTexture(int page) {
    Shared& g = G();
    TexPage& p = g.pages[static_cast<size_t>(page)];
    if (!p.tex || p.generation != g.generation) {
        p.tex = MakeTexture(p.side, p.side, GL_RGBA, nullptr);
        p.generation = g.generation;
        const int n = 1 + 2 * kGutter;
        std::vector<uint8_t> white(static_cast<size_t>(n) * n * 4, 255);
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.white.x - kGutter, p.white.y - kGutter, n, n, GL_RGBA,
                        GL_UNSIGNED_BYTE, white.data());
    }
    return p.tex;
}

// The picture's kept pixels into its place in the page, its edge pixels repeated into the gutter.
void Renderer::Impl::UploadIntoPage(ImageTex* t) {
    const int w = t->px.w, h = t->px.h, pw = t->at.w, ph = t->at.h;
    std::vector<uint8_t> padded(static_cast<size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y) {
        const uint8_t* src = &t->px.rgba[static_cast<size_t>(std::clamp(y - kGutter, 0, h - 1)) * w * 4];
        uint8_t* dst = &padded[static_cast<size_t>(y) * pw * 4];
        for (int x = 0; x < kGutter; ++x) {
            std::memcpy(dst + x * 4, src, 4);
            std::memcpy(dst + (kGutter + w + x) * 4, src + (w - 1) * 4, 4);
        }
        std::memcpy(dst + kGutter * 4, src, static_cast<size_t>(w) * 4);
    }
    glBindTexture(GL_TEXTURE_2D, G().pages[static_cast<size_t>(t->page)].tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, t->at.x, t->at.y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    t->generation = G().generation;
}

TexSlot Renderer::Impl::Solid() {
    int page = !batches.empty() && batches.back().page >= 0 ? batches.back().page : lastPage;
    Shared& g = G();
    if (page < 0 || page >= static_cast<int>(g.pages.size()) ||
        g.pages[static_cast<size_t>(page)].pictures <= 0)
        return TexSlot{white, -1, 0.5f, 0.5f, 0, 0};
    const TexPage& p = g.pages[static_cast<size_t>(page)];
    float k = 1.0f / static_cast<float>(p.side);
    return TexSlot{PageTexture(page),
                   page,
                   (static_cast<float>(p.white.x) + 0.5f) * k,
                   (static_cast<float>(p.white.y) + 0.5f) * k,
                   0,
                   0};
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
    // The vertices go to the draw calls straight from the frame's array: the driver copies them into
    // streaming memory of its own. (A buffer object respecified or written every frame costs the
    // driver an allocation or a wait for the frame before.)
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(static_cast<GLuint>(aPos));
    glEnableVertexAttribArray(static_cast<GLuint>(aUv));
    glEnableVertexAttribArray(static_cast<GLuint>(aCol));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied colour, for colour and alpha alike
    GLuint boundTex = 0;
    int boundClip = -1;
    for (const Batch& b : batches) {
        if (b.tex != boundTex) {
            glBindTexture(GL_TEXTURE_2D, b.tex);
            boundTex = b.tex;
        }
        if (b.clip != boundClip) {
            const IRect& c = clips[static_cast<size_t>(b.clip)];
            glScissor(c.x, outH - c.y - c.h, c.w, c.h);
            boundClip = b.clip;
        }
        // ES 2 has no base vertex: the attributes point at the batch's first quad.
        const Vertex* first = &verts[static_cast<size_t>(b.first) * 4];
        glVertexAttribPointer(static_cast<GLuint>(aPos), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &first->x);
        glVertexAttribPointer(static_cast<GLuint>(aUv), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &first->u);
        glVertexAttribPointer(static_cast<GLuint>(aCol), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              &first->r);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
}

bool Renderer::Impl::Quad(const TexSlot& tex, const Affine& m, const Pt local[4], const UV uv[4], Color col,
                          bool add) {
    Pt s[4];
    walk::Bounds bb = walk::Project(m, local, s);
    float minX = bb.minX, minY = bb.minY, maxX = bb.maxX, maxY = bb.maxY;
    // Off the picture (or outside the scroller being drawn): skip.
    int clip = clipStack.back();
    const IRect& c = clips[static_cast<size_t>(clip)];
    if (c.w <= 0 || c.h <= 0 || maxX < c.x || minX > c.x + c.w || maxY < c.y || minY > c.y + c.h ||
        !(maxX > minX) || !(maxY > minY)) {
        ++stats.culled;
        return false;
    }
    if (batches.empty() || batches.back().tex != tex.tex || batches.back().clip != clip ||
        batches.back().quads >= static_cast<uint32_t>(kQuadsPerCall)) {
        batches.push_back(Batch{tex.tex, tex.page, clip, static_cast<uint32_t>(verts.size() / 4), 0});
    }
    ++batches.back().quads;
    if (tex.page >= 0) lastPage = tex.page;
    // Premultiplied: an additive quad adds its colour and leaves the destination's alpha as it is.
    uint8_t r = walk::Mul8(col.r, col.a), g = walk::Mul8(col.g, col.a), b = walk::Mul8(col.b, col.a);
    uint8_t a = add ? 0 : col.a;
    for (int i = 0; i < 4; ++i)
        verts.push_back(
            Vertex{s[i].x, s[i].y, tex.u0 + uv[i].u * tex.su, tex.v0 + uv[i].v * tex.sv, r, g, b, a});
    ++stats.drawn;
    return true;
}

bool Renderer::Impl::Texture(Image* img, TexRef& out) {
    ImageTex* t = TexOf(img);
    if (!t) return false;
    float w = static_cast<float>(t->px.w), h = static_cast<float>(t->px.h);
    if (t->page < 0) {
        out = TexRef{TexSlot{t->id}, w, h};
        return true;
    }
    const TexPage& p = G().pages[static_cast<size_t>(t->page)];
    float k = 1.0f / static_cast<float>(p.side);
    out = TexRef{TexSlot{p.tex, t->page, static_cast<float>(t->at.x + kGutter) * k,
                         static_cast<float>(t->at.y + kGutter) * k, w * k, h * k},
                 w, h};
    return true;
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
            Quad(TexSlot{PageTex(g->page)}, m, q, uv, col, p.additive);
        }
        penX += g->advance;
    }
}

void Renderer::Impl::PushClip(const Affine& m, Box local) {
    IRect r = Intersect(walk::CoveredPixels(m, local), clips[static_cast<size_t>(clipStack.back())]);
    clipStack.push_back(static_cast<int>(clips.size()));
    clips.push_back(r);
}

void Renderer::Impl::PopClip() {
    if (clipStack.size() > 1) clipStack.pop_back();
}

}  // namespace gx::gles
