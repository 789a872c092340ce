// Looks at a screenshot: its size, that it is not one flat colour, and (--sample) that the engine
// sample scene was drawn right: pictures in their places, the rotated sheet cell the same as the upright
// one, mirroring, tint, highlight, the gauge cut at its percent and the scroller clipped to its box.
// Exit code 0 when every check holds; each check prints one line.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "sample_scene.h"

namespace {

// Loads one image into packed RGB bytes and runs the checks named on the command line against it.
// Options are handled in the order given, and each result goes through one reporting function that
// prints a line and counts failures; that count decides the exit code at the end. The scene check
// turns named design boxes into clipped pixel rectangles, then judges each by its colour
// statistics or by comparing two of them pixel by pixel.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // top row first
    // No bounds check: callers keep x below w and y below h. At width 480, pixel (10, 2) starts at
    // byte (2 * 480 + 10) * 3 = 2910.
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool Load(const char* file, Image& out) {
    SDL_Surface* s = IMG_Load(file);
    if (!s) return false;
    // Whatever the file's own format, the pixels become three bytes in R, G, B order, which the
    // indexing in At relies on. The converted surface is a separate copy, so the loaded one is
    // freed before the result is tested.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out.w = c->w;
    out.h = c->h;
    out.rgb.resize(static_cast<size_t>(c->w) * c->h * 3);
    // Copied row by row because a surface's pitch may include padding after the pixels, while rgb
    // is packed.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out.rgb[static_cast<size_t>(y) * c->w * 3],
                    static_cast<uint8_t*>(c->pixels) + y * c->pitch, static_cast<size_t>(c->w) * 3);
    SDL_FreeSurface(c);
    return true;
}

int g_failures = 0;
// A failure is counted but does not stop the run, so later checks still report.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

// A design box (y up) as pixel bounds of the screenshot.
struct Px {
    // x1 and y1 are exclusive, so a width is x1 - x0.
    int x0, y0, x1, y1;
};
// The y axis flips, so the box's top edge becomes y0: in a 480x800 image a box with y = 100 and h
// = 64 covers rows 636 to 699. Clipping to the image keeps later At calls in range.
Px ToPx(const Image& img, gx::Box b) {
    float sx = img.w / 480.0f, sy = img.h / 800.0f;
    Px p{static_cast<int>(std::lround(b.x * sx)), static_cast<int>(std::lround((800 - b.y - b.h) * sy)),
         static_cast<int>(std::lround((b.x + b.w) * sx)), static_cast<int>(std::lround((800 - b.y) * sy))};
    p.x0 = std::max(0, p.x0);
    p.y0 = std::max(0, p.y0);
    p.x1 = std::min(img.w, p.x1);
    p.y1 = std::min(img.h, p.y1);
    return p;
}

// Packs a pixel as 0xRRGGBB, so (255, 128, 0) gives 0xFF8000 and equal keys mean identical
// colours.
uint32_t Key(const uint8_t* p) {
    return (p[0] << 16) | (p[1] << 8) | p[2];
}
// Sum over the three channels, from 0 to 765.
int Dist(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

struct Stats {
    size_t pixels = 0, colours = 0, off = 0;  // off: pixels away from the region's commonest colour
    double r = 0, g = 0, b = 0;               // mean over `off` pixels
    double lum = 0;                           // summed luminance of `off` pixels
};

// Two passes: the first finds the commonest exact colour, taken as the background, and the second
// gathers figures for pixels that differ from it. An empty region gives all zeros.
Stats Measure(const Image& img, Px p) {
    Stats s;
    std::map<uint32_t, size_t> count;
    for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x) ++count[Key(img.At(x, y))];
    uint32_t mode = 0;
    size_t best = 0;
    for (auto& [k, n] : count)
        if (n > best) best = n, mode = k;
    uint8_t m[3] = {static_cast<uint8_t>(mode >> 16), static_cast<uint8_t>(mode >> 8),
                    static_cast<uint8_t>(mode)};
    s.colours = count.size();
    for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x) {
            ++s.pixels;
            const uint8_t* q = img.At(x, y);
            // The tolerance is on the channel sum: a pixel 8 away in each channel (24) still
            // counts as background.
            if (Dist(q, m) <= 24) continue;
            ++s.off;
            s.r += q[0];
            s.g += q[1];
            s.b += q[2];
            s.lum += 0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2];
        }
    // r, g and b become means here, while lum stays a sum and so also grows with the number of
    // differing pixels.
    if (s.off) s.r /= s.off, s.g /= s.off, s.b /= s.off;
    return s;
}

// Mean per-channel difference of two same-sized regions; `mirror` flips the second one horizontally.
// Rasterisers may place an edge one pixel apart, so the best of the shifts -1, 0 and 1 is taken.
double Compare(const Image& img, Px a, Px b, bool mirror) {
    // The one-pixel border left out on each side gives the shifts room: x + dx stays between 0 and
    // w + 1, inside both regions.
    int w = std::min(a.x1 - a.x0, b.x1 - b.x0) - 2, h = std::min(a.y1 - a.y0, b.y1 - b.y0) - 2;
    // Regions too small to compare get a huge difference, which fails the closeness checks.
    if (w <= 0 || h <= 0) return 1e9;
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            double sum = 0;
            for (int y = 1; y <= h; ++y)
                for (int x = 1; x <= w; ++x) {
                    const uint8_t* p = img.At(a.x0 + x, a.y0 + y);
                    int qx = mirror ? b.x0 + (w + 1 - x) : b.x0 + x;
                    const uint8_t* q = img.At(qx + dx, b.y0 + y + dy);
                    sum += Dist(p, q) / 3.0;
                }
            best = std::min(best, sum / (static_cast<double>(w) * h));
        }
    return best;
}

void SampleChecks(const Image& img) {
    std::map<std::string, Px> at;
    for (const auto& r : sample::SampleRegions()) at[r.name] = ToPx(img, r.box);
    auto stats = [&](const char* n) { return Measure(img, at[n]); };

    for (const char* busy : {"title", "ship_plain", "ship_tinted", "ship_mirror", "ship_add", "ship_high",
                             "arrow_up", "arrow_rot", "puppet", "sparks", "digits", "buttons", "scroller"}) {
        Stats s = stats(busy);
        char line[160];
        std::snprintf(line, sizeof line, "%s is drawn (%zu colours, %.0f%% off its background)", busy,
                      s.colours, 100.0 * s.off / std::max<size_t>(1, s.pixels));
        // At least 3% must differ from the background: 123 pixels of a 64x64 region. The colour
        // count also fails an empty region, where 0 >= 0 would hold.
        Check(s.colours >= 2 && s.off * 100 >= s.pixels * 3, line);
    }
    for (const char* flat : {"gauge_off", "above_scroller", "below_scroller"}) {
        Stats s = stats(flat);
        Check(s.off * 100 <= s.pixels, std::string(flat) + " is empty (cut or clipped)");
    }
    Stats on = stats("gauge_on");
    // A bar filling its region can itself be the commonest colour, leaving few differing pixels,
    // so 20 or more colours are accepted instead.
    Check(on.off * 100 >= on.pixels * 50 || on.colours >= 20, "the gauge is drawn up to its percent");

    double arrows = Compare(img, at["arrow_up"], at["arrow_rot"], false);
    Check(arrows < 6,
          "a rotated sheet cell draws like the upright one (diff " + std::to_string(arrows) + ")");
    double mirror = Compare(img, at["ship_plain"], at["ship_mirror"], true);
    Check(mirror < 3, "a mirrored picture is the plain one flipped (diff " + std::to_string(mirror) + ")");
    double same = Compare(img, at["ship_plain"], at["ship_mirror"], false);
    // Guards the check above: a picture symmetric left to right would match flipped even if no
    // mirroring took place.
    Check(same > mirror + 4,
          "the mirrored picture differs from the plain one unflipped (diff " + std::to_string(same) + ")");

    Stats plain = stats("ship_plain"), tinted = stats("ship_tinted"), high = stats("ship_high"),
          add = stats("ship_add");
    Check(tinted.r > 1.6 * tinted.g && tinted.r > 1.6 * tinted.b, "the tinted picture is red");
    Check(high.lum > 1.06 * plain.lum, "the highlighted picture is brighter than the plain one");
    Check(add.g > add.r && add.b > add.r, "the additive picture shows its cyan tint");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: png_check FILE [--size WxH] [--min-colors N] [--sample]\n");
        return 2;
    }
    Image img;
    if (!Load(argv[1], img)) {
        std::printf("FAIL cannot read %s (%s)\n", argv[1], IMG_GetError());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value falls through to the unknown-argument branch and
        // exits with 2.
        if (a == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            std::sscanf(argv[++i], "%dx%d", &w, &h);
            Check(img.w == w && img.h == h,
                  "size " + std::to_string(img.w) + "x" + std::to_string(img.h) + " (want " + argv[i] + ")");
        } else if (a == "--min-colors" && i + 1 < argc) {
            size_t want = std::strtoul(argv[++i], nullptr, 10);
            std::set<uint32_t> all;
            for (int y = 0; y < img.h; ++y)
                for (int x = 0; x < img.w; ++x) all.insert(Key(img.At(x, y)));
            Check(all.size() >= want, std::to_string(all.size()) + " distinct colours (want at least " +
                                          std::to_string(want) + ")");
        } else if (a == "--sample") {
            SampleChecks(img);
        } else {
            std::fprintf(stderr, "png_check: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    return g_failures ? 1 : 0;
}
