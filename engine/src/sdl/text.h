// TrueType text through SDL2_ttf: font files by name, rendered lines cached as textures, and the
// measurer captions use while this backend runs.
#pragma once

#include <SDL.h>

#include <string>

#include "gx/core.h"

namespace gx::sdl {

class TextBank {
  public:
    static bool Start();  // TTF_Init; false (logged) when it fails
    static void Stop();   // closes fonts and drops textures
    static void Bind(SDL_Renderer* r);
    // Font file for a font name: a font file of that name in the assets, else the game's font
    // (Common/Fonts/wqy-zenhei.ttc, which "Arial" means), then the system's WenQuanYi Zen Hei (CJK),
    // then DejaVu Sans. "" when none exists.
    static std::string FontFile(const std::string& name);
    // Size of the text as drawn (lines split at '\n').
    static Extent Measure(const std::string& utf8, const std::string& font, float size);
    // White text on transparent, cached by (font, size, text); colour it with the texture's
    // colour modulation. Null for empty text or without a font. w/h get the texture size.
    static SDL_Texture* Get(const std::string& utf8, const std::string& font, float size, int& w, int& h);
    // Drops textures not used for a while; call once a frame.
    static void EndFrame(uint64_t frame);
    static void DropTextures();
};

}  // namespace gx::sdl
