// A GL ES 2 context with no window, through EGL: Mesa's surfaceless platform when it is there, else
// the default display with a small pbuffer. Drawing goes into a framebuffer object of the asked size.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "gx/gles.h"

namespace gx::gles {
namespace {

// Matches whole names in a space-separated list, so a name that is just the start of a longer one
// does not count. The list is null when EGL has no client extensions to report, which gives false.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

// Returns null for a size outside the limits or when any step of Build fails.
std::unique_ptr<Offscreen> Offscreen::Open(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxTextureSide * 2 || h > kMaxTextureSide * 2) {
        Log("gles: no off-screen target of %dx%d pixels", w, h);
        return nullptr;
    }
    std::unique_ptr<Offscreen> o(new Offscreen());
    o->w_ = w;
    o->h_ = h;
    if (!o->Build()) return nullptr;
    return o;
}

// Goes from display to configuration, context, surface and framebuffer. Each handle is stored in
// its member as soon as it exists, so Destroy can undo a build that stops halfway. On success the
// new context is current and its framebuffer bound.
bool Offscreen::Build() {
    EGLDisplay dpy = EGL_NO_DISPLAY;
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    bool surfaceless = false;
    if (HasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        // An extension function has to be asked for by name at run time; a null here leads to the
        // default display below.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            surfaceless = dpy != EGL_NO_DISPLAY;
        }
    }
    if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        Log("gles: no EGL display for off-screen drawing (error 0x%x)", eglGetError());
        return false;
    }
    // Stored only once initialised; the failure above leaves nothing for Destroy to release.
    display_ = dpy;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        Log("gles: EGL has no OpenGL ES");
        Destroy();
        return false;
    }
    // The surface type is a mask of what the configuration must support: 0 asks for nothing, which
    // suits a context without a surface, while the other path needs pbuffers.
    const EGLint attrs[] = {EGL_RENDERABLE_TYPE,
                            EGL_OPENGL_ES2_BIT,
                            EGL_SURFACE_TYPE,
                            surfaceless ? 0 : EGL_PBUFFER_BIT,
                            EGL_RED_SIZE,
                            8,
                            EGL_GREEN_SIZE,
                            8,
                            EGL_BLUE_SIZE,
                            8,
                            EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed with no match at all, so the count is checked too.
    if (!eglChooseConfig(dpy, attrs, &config, 1, &count) || count < 1) {
        Log("gles: no EGL configuration for OpenGL ES 2");
        Destroy();
        return false;
    }
    const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttrs);
    if (ctx == EGL_NO_CONTEXT) {
        Log("gles: cannot make an OpenGL ES 2 context (error 0x%x)", eglGetError());
        Destroy();
        return false;
    }
    context_ = ctx;
    EGLSurface surf = EGL_NO_SURFACE;
    if (!surfaceless) {
        // One pixel is enough: this surface only serves to make the context current, and the
        // picture goes into the framebuffer object.
        const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surf = eglCreatePbufferSurface(dpy, config, pb);
        surface_ = surf;
    }
    if (!eglMakeCurrent(dpy, surf, surf, ctx)) {
        Log("gles: cannot make the off-screen context current (error 0x%x)", eglGetError());
        Destroy();
        return false;
    }
    // The picture goes into a texture of its own: ES 2 has no 8-bit renderbuffer without extensions.
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // The texture has a single level, while GL's default minification filter expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log("gles: the off-screen framebuffer of %dx%d is incomplete", w_, h_);
        Destroy();
        return false;
    }
    return true;
}

// Call this before GL work when another context may be current. It binds the framebuffer again as
// well, since drawing may have left a different one bound. False without a context.
bool Offscreen::MakeCurrent() {
    if (!context_) return false;
    auto dpy = static_cast<EGLDisplay>(display_);
    auto surf = static_cast<EGLSurface>(surface_);
    if (!eglMakeCurrent(dpy, surf ? surf : EGL_NO_SURFACE, surf ? surf : EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

// Gives the same texture new storage, so the texture and framebuffer names stay valid but the old
// picture is lost. The GL calls act on the current context, so this one has to be current. Bad
// sizes are refused before anything changes.
bool Offscreen::Resize(int w, int h) {
    if (!context_ || w <= 0 || h <= 0 || w > kMaxTextureSide * 2 || h > kMaxTextureSide * 2) return false;
    // Kept in the members so that a later Recreate builds at this size.
    w_ = w;
    h_ = h;
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The GL names are deleted before the context is let go, since glDelete calls need a current
// context. The context is then released before it is destroyed, because EGL puts off destroying
// one that is still current.
void Offscreen::Destroy() {
    auto dpy = static_cast<EGLDisplay>(display_);
    if (context_) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteTextures(1, &color_);
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    }
    if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
    // The display stays initialised: EGL displays are shared by the whole process.
    fbo_ = color_ = 0;
    // With the handles cleared, a second call does nothing, as when the destructor runs after a
    // failed Build. The size is left alone for Recreate.
    context_ = surface_ = nullptr;
    display_ = nullptr;
}

// Starts again with a new context that shares nothing with the old one: textures, programs and
// buffers made in the old context must be made again by their owners.
bool Offscreen::Recreate() {
    Destroy();
    return Build();
}

Offscreen::~Offscreen() {
    Destroy();
}

}  // namespace gx::gles
