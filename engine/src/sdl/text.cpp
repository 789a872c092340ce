/*
 * Finds and opens fonts, measures text and keeps rendered strings as textures. Start must come
 * before fonts can be opened, and Bind must supply a renderer before Get can make textures. A font
 * name leads to a file, file and point size to an open font, and these with the text to a cached
 * texture; failures are remembered at each step so that they are not repeated every frame.
 * EndFrame drops textures long out of use. All of it lives in one shared state without locking, so
 * it belongs to the drawing thread.
 */
#include "sdl/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/font_files.h"
#include "gx/assets.h"
#include "gx/draw.h"

namespace gx::sdl {
namespace {

constexpr uint64_t kKeepFrames = 180;  // a text texture unused this long is dropped
constexpr size_t kMaxTextures = 4096;

struct FontFile {
    std::string bytes;  // for fonts read through the asset overlay (kept while fonts use them)
};

// The bank owns the texture; callers only borrow it. A null tex records a failed render.
struct CachedText {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
};

struct State {
    bool started = false;
    SDL_Renderer* renderer = nullptr;
    std::map<std::string, std::string> fileByName;           // font name → file ("" = none)
    std::map<std::string, std::unique_ptr<FontFile>> files;  // overlay bytes by file
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // (file, size) → font
    std::unordered_map<std::string, CachedText> texts;
    uint64_t frame = 0;
    bool warnedNoFont = false;
};

State& S() {
    static State s;
    return s;
}

int PointSize(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, 400);
}

TTF_Font* OpenFont(const std::string& name, float size) {
    State& s = S();
    if (!s.started) return nullptr;
    std::string file = TextBank::FontFile(name);
    if (file.empty()) {
        if (!s.warnedNoFont) Log("text: no font file for \"%s\"; text is not drawn", name.c_str());
        s.warnedNoFont = true;
        return nullptr;
    }
    int pt = PointSize(size);
    auto key = std::make_pair(file, pt);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        f = TTF_OpenFont(file.c_str(), pt);
    } else {
        // All sizes of one file share these bytes. An unreadable file leaves them empty, and the
        // entry itself prevents a second read.
        auto& held = s.files[file];
        if (!held) {
            held = std::make_unique<FontFile>();
            if (auto bytes = Assets::Read(file)) held->bytes = std::move(*bytes);
        }
        if (!held->bytes.empty()) {
            // SDL reads from the bytes in place, without a copy, so they must outlive the font.
            // The 1 makes SDL_ttf close the reader, not the bytes.
            SDL_RWops* rw = SDL_RWFromConstMem(held->bytes.data(), static_cast<int>(held->bytes.size()));
            f = rw ? TTF_OpenFontRW(rw, 1, pt) : nullptr;
        }
    }
    if (!f) Log("text: cannot open font %s at %d (%s)", file.c_str(), pt, TTF_GetError());
    s.fonts[key] = f;  // a failure is remembered too
    return f;
}

// Gives at least one line, even for empty text; "a\n" gives "a" and an empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t a = 0;
    while (true) {
        size_t b = text.find('\n', a);
        out.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return out;
}

// The separators keep the fields apart: without them size 1 with text "2x" and size 12 with text
// "x" would share a key.
std::string TextKey(const std::string& file, int pt, const std::string& text) {
    return file + '\x1f' + std::to_string(pt) + '\x1f' + text;
}

Extent MeasureHook(const std::string& utf8, const std::string& font, float size) {
    return TextBank::Measure(utf8, font, size);
}

}  // namespace

bool TextBank::Start() {
    State& s = S();
    if (s.started) return true;
    if (TTF_Init() != 0) {
        Log("text: TrueType fonts unavailable (%s)", TTF_GetError());
        return false;
    }
    s.started = true;
    Caption::SetMeasurer(&MeasureHook);
    return true;
}

void TextBank::Stop() {
    State& s = S();
    if (!s.started) return;
    // The hook is removed first so that captions stop measuring through fonts about to be closed.
    // The fonts are then closed before the bytes they read from are freed.
    Caption::SetMeasurer(nullptr);
    DropTextures();
    for (auto& [k, f] : s.fonts)
        if (f) TTF_CloseFont(f);
    s.fonts.clear();
    s.files.clear();
    s.fileByName.clear();
    TTF_Quit();
    s.started = false;
}

void TextBank::Bind(SDL_Renderer* r) {
    // Textures belong to the renderer that made them, so they are destroyed while the old one is
    // still recorded.
    if (r != S().renderer) DropTextures();
    S().renderer = r;
}

std::string TextBank::FontFile(const std::string& name) {
    State& s = S();
    if (auto it = s.fileByName.find(name); it != s.fileByName.end()) return it->second;
    std::string found = FontFileFor(name);
    s.fileByName[name] = found;
    return found;
}

Extent TextBank::Measure(const std::string& utf8, const std::string& font, float size) {
    TTF_Font* f = OpenFont(font.empty() ? "Arial" : font, size);
    if (!f) {
        // No font: the headless formula (code points × round(0.6 size) by round(1.25 size)).
        size_t n = 0;
        // UTF-8 continuation bytes are skipped, so a two-byte letter counts once. At size 20,
        // "abc" measures 3 * 12 = 36 by 25.
        for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
        return {static_cast<float>(n) * std::round(0.6f * size), std::round(1.25f * size)};
    }
    auto lines = Lines(utf8);
    int wMax = 0;
    for (const auto& l : lines) {
        int w = 0, h = 0;
        if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) wMax = std::max(wMax, w);
    }
    // The last line adds its height, not a full line skip: three lines with a skip of 30 and a
    // height of 28 make 2 * 30 + 28 = 88.
    int h = lines.size() == 1 ? TTF_FontHeight(f)
                              : TTF_FontLineSkip(f) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
    return {static_cast<float>(wMax), static_cast<float>(h)};
}

// Text is rendered in white so that one texture serves every colour, the tint coming from the
// vertices. Use the result before the next Get, which may empty the cache.
SDL_Texture* TextBank::Get(const std::string& utf8, const std::string& font, float size, int& w, int& h) {
    State& s = S();
    w = h = 0;
    if (!s.renderer || utf8.empty()) return nullptr;
    // The reference extends the life of the temporary string, so the name stays valid to the end
    // of the function.
    const std::string& name = font.empty() ? std::string("Arial") : font;
    TTF_Font* f = OpenFont(name, size);
    if (!f) return nullptr;
    std::string key = TextKey(FontFile(name), PointSize(size), utf8);
    auto it = s.texts.find(key);
    if (it != s.texts.end()) {
        it->second.used = s.frame;
        w = it->second.w;
        h = it->second.h;
        return it->second.tex;
    }
    // A full cache is emptied whole; texts still in use are rendered again when next asked for.
    if (s.texts.size() >= kMaxTextures) DropTextures();
    SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at the newlines.
    SDL_Surface* surf = utf8.find('\n') == std::string::npos
                            ? TTF_RenderUTF8_Blended(f, utf8.c_str(), white)
                            : TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, 0);
    CachedText c;
    c.used = s.frame;
    if (surf) {
        c.tex = SDL_CreateTextureFromSurface(s.renderer, surf);
        c.w = surf->w;
        c.h = surf->h;
        SDL_FreeSurface(surf);
        if (c.tex) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    }
    s.texts[key] = c;  // a failed render is cached as null too, so it is not retried every frame
    w = c.w;
    h = c.h;
    return c.tex;
}

void TextBank::EndFrame(uint64_t frame) {
    State& s = S();
    s.frame = frame;
    // The sweep runs on every 60th frame, so a text may outlive the limit. One last stamped 100
    // stays at frame 240 (140 unused) and goes at 300 (200 unused).
    if (frame % 60 != 0) return;
    for (auto it = s.texts.begin(); it != s.texts.end();) {
        if (frame - it->second.used > kKeepFrames) {
            if (it->second.tex && s.renderer) SDL_DestroyTexture(it->second.tex);
            it = s.texts.erase(it);
        } else {
            ++it;
        }
    }
}

void TextBank::DropTextures() {
    State& s = S();
    for (auto& [k, c] : s.texts)
        if (c.tex && s.renderer) SDL_DestroyTexture(c.tex);
    s.texts.clear();
}

}  // namespace gx::sdl
