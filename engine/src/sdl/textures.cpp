/*
 * Decodes an image into an SDL texture on its first Get and returns that same texture on later
 * calls. The result sits in a Holder attached to the image's backendData, with FreeHolder as its
 * release callback. Live() lists the holders, so DropAll can empty them without reaching their
 * images. Until Bind supplies a renderer, Get returns null.
 */
#include "sdl/textures.h"

#include <SDL_image.h>

#include <unordered_set>

namespace gx::sdl {
namespace {

// With both fields unset the image is still untried; failed stops a bad one from being read again
// on each draw, until DropAll clears it.
struct Holder {
    SDL_Texture* tex = nullptr;
    bool failed = false;
};

// Never destroyed: images may be released during static destruction, after everything else.
std::unordered_set<Holder*>& Live() {
    static auto* live = new std::unordered_set<Holder*>();
    return *live;
}
SDL_Renderer* g_renderer = nullptr;

void FreeHolder(void* p) {
    auto* h = static_cast<Holder*>(p);
    Live().erase(h);
    if (h->tex && g_renderer) SDL_DestroyTexture(h->tex);
    delete h;
}

}  // namespace

void TextureBank::Bind(SDL_Renderer* r) {
    // Must precede the assignment: DropAll needs the old renderer still set to destroy its
    // textures.
    if (r != g_renderer) DropAll();
    g_renderer = r;
}

void TextureBank::DropAll() {
    for (Holder* h : Live()) {
        if (h->tex && g_renderer) SDL_DestroyTexture(h->tex);
        h->tex = nullptr;
        h->failed = false;
    }
}

SDL_Texture* TextureBank::Get(Image* img) {
    if (!img || !g_renderer) return nullptr;
    if (img->backendData && img->backendFree != &FreeHolder) {
        // Another backend's texture (an earlier platform in the same process): ours from now on.
        if (img->backendFree) img->backendFree(img->backendData);
        img->backendData = nullptr;
    }
    auto* h = static_cast<Holder*>(img->backendData);
    if (!h) {
        h = new Holder();
        img->backendData = h;
        img->backendFree = &FreeHolder;
        Live().insert(h);
    }
    if (h->tex || h->failed) return h->tex;
    auto bytes = Assets::Read(img->Key());
    if (!bytes) {
        h->failed = true;
        Log("draw: cannot read image %s", img->Key().c_str());
        return nullptr;
    }
    // SDL reads these bytes in place, so they must outlive the decode; the 1 makes IMG_Load_RW
    // close rw, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        h->failed = true;
        Log("draw: cannot decode image %s (%s)", img->Key().c_str(), IMG_GetError());
        return nullptr;
    }
    h->tex = SDL_CreateTextureFromSurface(g_renderer, s);
    SDL_FreeSurface(s);
    if (!h->tex) {
        h->failed = true;
        Log("draw: cannot make a texture of %s (%s)", img->Key().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(h->tex, SDL_BLENDMODE_BLEND);
    return h->tex;
}

}  // namespace gx::sdl
