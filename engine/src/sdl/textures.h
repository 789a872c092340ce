// Textures of gx::Image, decoded lazily on first draw through SDL2_image and kept in Image::backendData.
#pragma once

#include <SDL.h>

#include "gx/assets.h"

namespace gx::sdl {

class TextureBank {
  public:
    static void Bind(SDL_Renderer* r);  // the renderer textures are made for (null: none)
    // The texture of an image, decoding it on first use; null when it cannot be decoded (logged once).
    static SDL_Texture* Get(Image* img);
    // Forget every texture (the graphics context was rebuilt, or the renderer goes away); images keep
    // their holders and decode again on their next draw.
    static void DropAll();
};

}  // namespace gx::sdl
