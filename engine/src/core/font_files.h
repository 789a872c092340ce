// Which font file a font name stands for, for both drawing backends.
#pragma once

#include <string>

namespace gx {

// A file name (.ttf, .ttc, .otf) as it stands, a bare name in the content's font folders; any other name
// ("Arial") is the game's own font, then the system's CJK or Latin font. "" when there is none.
std::string FontFileFor(const std::string& name);

}  // namespace gx
