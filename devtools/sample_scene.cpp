/*
 * Builds a demonstration stage for the engine without needing picture files. Small images are
 * drawn on a canvas, packed into a sheet, encoded as PNG and registered as virtual assets next to
 * JSON and plist texts that refer to them by name. BuildSampleStage registers these assets first,
 * then loads them and places the objects. The sheet's drawing code, its cell table, the layout
 * text and the boxes of SampleRegions describe the same geometry in separate places, so a change
 * to one has to be carried over to the others.
 */
#include "sample_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace sample {
namespace {

// ---------------------------------------------------------------- PNG (stored deflate, no compression)

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    // Built on the first call and kept: entry i is the CRC of the single byte i, worked out bit by
    // bit with the reflected polynomial that PNG uses.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The inversion here undoes the one at the return, so passing an earlier result as crc
    // continues it over the next bytes.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Highest byte first, as PNG and the zlib checksum want it: 320 becomes 00 00 01 40.
void Put32(std::string& s, uint32_t v) {
    for (int sh = 24; sh >= 0; sh -= 8) s.push_back(static_cast<char>((v >> sh) & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data. The type must have four
// characters. Empty data still gives a chunk of 12 bytes.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// ---------------------------------------------------------------- a tiny RGBA canvas

struct Rgba {
    // Colour is not multiplied by alpha; Blend relies on that when it divides by the resulting
    // alpha.
    uint8_t r, g, b, a;
};

// Pixels lie row by row from the top, four bytes each, with y growing downwards, which is the
// order EncodePng writes. A new canvas is fully transparent.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    void Blend(int x, int y, Rgba c, float cover = 1) {
        // Clips here as well, so a single pixel outside the canvas is ignored instead of being
        // written past the buffer.
        if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0) return;
        uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
        // Source-over blending, with the coverage scaling the alpha. An opaque 200 at half cover
        // over an opaque 100 gives 200 * 0.5 + 100 * 0.5 = 150, and the alpha stays 255.
        float a = c.a / 255.0f * std::min(cover, 1.0f);
        float da = d[3] / 255.0f, oa = a + da * (1 - a);
        // Both source and target are transparent here; mix would divide by zero.
        if (oa <= 0) return;
        auto mix = [&](uint8_t s, uint8_t t) {
            return static_cast<uint8_t>(std::lround((s * a + t * da * (1 - a)) / oa));
        };
        d[0] = mix(c.r, d[0]);
        d[1] = mix(c.g, d[1]);
        d[2] = mix(c.b, d[2]);
        d[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }
    // Every pixel whose centre passes `inside` gets the colour from `color`.
    void Shade(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& cover,
               const std::function<Rgba(float, float)>& color) {
        // The box is half-open and cut to the canvas: x1 and y1 are not drawn.
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                // Shapes are tested at the pixel's centre, so column 0 is sampled at 0.5.
                float fx = x + 0.5f, fy = y + 0.5f;
                Blend(x, y, color(fx, fy), cover(fx, fy));
            }
    }
    // Rect(8, 50, 14, 8) fills columns 8 to 21 and rows 50 to 57.
    void Rect(int x, int y, int rw, int rh, Rgba c) {
        Shade(
            x, y, x + rw, y + rh, [](float, float) { return 1.0f; }, [c](float, float) { return c; });
    }
    void Disc(float cx, float cy, float r, Rgba c) {
        // The box is a little larger than the circle, so that the soft rim is not cut off.
        Shade(
            static_cast<int>(cx - r - 1), static_cast<int>(cy - r - 1), static_cast<int>(cx + r + 2),
            static_cast<int>(cy + r + 2),
            [=](float x, float y) { return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f); },
            [c](float, float) { return c; });
    }
    void Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
        // Twice the signed area of a triangle; the sign tells on which side of the line p to q the
        // point lies.
        auto edge = [](float px, float py, float qx, float qy, float x, float y) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        // The three corners must not lie on one line, as this area is used as a divisor.
        float area = edge(ax, ay, bx, by, cx, cy);
        int x0 = static_cast<int>(std::min({ax, bx, cx})), x1 = static_cast<int>(std::max({ax, bx, cx})) + 1;
        int y0 = static_cast<int>(std::min({ay, by, cy})), y1 = static_cast<int>(std::max({ay, by, cy})) + 1;
        Shade(
            x0, y0, x1, y1,
            [=](float x, float y) {
                // Dividing by the area cancels its sign, so the corners may be given in either
                // direction. Cover is 0 or 1, which leaves the edges hard.
                float e0 = edge(ax, ay, bx, by, x, y) / area, e1 = edge(bx, by, cx, cy, x, y) / area,
                      e2 = edge(cx, cy, ax, ay, x, y) / area;
                return (e0 >= 0 && e1 >= 0 && e2 >= 0) ? 1.0f : 0.0f;
            },
            [c](float, float) { return c; });
    }
    // A rectangle with rounded corners and a vertical blend from top to bottom. The radius should
    // not exceed half the shorter side; at exactly half, as with the 60 by 24 wing and radius 12,
    // the ends are half circles.
    void RoundRect(int x, int y, int rw, int rh, float rad, Rgba top, Rgba bottom) {
        Shade(
            x, y, x + rw, y + rh,
            [=](float px, float py) {
                // How far the point lies outside the inner box that remains when the radius is
                // taken off each side. On a 200 by 56 button with radius 14, the pixel at the
                // middle of the right edge has qx 99.5 - 86 = 13.5 and qy 0, so it is fully
                // covered. In the corner both are 13.5, their distance is about 19.1, and the
                // cover is 0.
                float qx = std::max(std::abs(px - (x + rw / 2.0f)) - (rw / 2.0f - rad), 0.0f);
                float qy = std::max(std::abs(py - (y + rh / 2.0f)) - (rh / 2.0f - rad), 0.0f);
                return std::clamp(rad - std::hypot(qx, qy) + 0.5f, 0.0f, 1.0f);
            },
            [=](float, float py) {
                // Goes from nearly 0 in the top row to nearly 1 in the bottom one; the differences
                // are signed, so a colour may also get darker.
                float k = (py - y) / rh;
                auto l = [k](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * k); };
                return Rgba{l(top.r, bottom.r), l(top.g, bottom.g), l(top.b, bottom.b), l(top.a, bottom.a)};
            });
    }
    // Copies a region of another canvas, turned 90° clockwise, with its top-left at (x, y).
    void PasteTurnedCw(const Canvas& src, int x, int y) {
        for (int v = 0; v < src.h; ++v)
            for (int u = 0; u < src.w; ++u) {
                const uint8_t* s = &src.px[(static_cast<size_t>(v) * src.w + u) * 4];
                // The source's rows become columns, counted from the right. In a 40 by 90 picture
                // the top-left pixel lands at x + 89, y, the top-right corner of the turned one.
                int tx = x + (src.h - 1 - v), ty = y + u;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                std::copy(s, s + 4, &px[(static_cast<size_t>(ty) * w + tx) * 4]);
            }
    }
    // Replaces the target pixels with their alpha instead of blending, so transparent parts of the
    // source erase what was there.
    void Paste(const Canvas& src, int x, int y) {
        for (int v = 0; v < src.h; ++v)
            for (int u = 0; u < src.w; ++u) {
                const uint8_t* s = &src.px[(static_cast<size_t>(v) * src.w + u) * 4];
                // Tests the right and bottom edges alone, so x and y must not be negative.
                if (x + u < w && y + v < h)
                    std::copy(s, s + 4, &px[(static_cast<size_t>(y + v) * w + x + u) * 4]);
            }
    }
};

// ---------------------------------------------------------------- the pictures

Canvas Ship() {
    // Drawn from back to front, as later shapes cover earlier ones. The two wing tips differ in
    // colour and size, so left and right can be told apart.
    Canvas c(64, 64);
    c.Triangle(32, 2, 6, 58, 58, 58, {214, 222, 236, 255});    // hull
    c.Triangle(32, 14, 20, 50, 44, 50, {120, 132, 160, 255});  // shadow
    c.Disc(32, 30, 6, {60, 170, 255, 255});                    // cockpit
    c.Rect(8, 50, 14, 8, {230, 40, 40, 255});                  // one red wing tip: mirroring shows
    c.Rect(44, 52, 12, 6, {255, 170, 40, 255});
    return c;
}

Canvas Arrow() {  // 40 × 90, points up
    Canvas c(40, 90);
    c.Triangle(20, 0, 0, 34, 40, 34, {250, 230, 60, 255});
    c.Shade(
        10, 34, 30, 90, [](float, float) { return 1.0f; },
        [](float, float y) {
            // The shaft's red grows from 94 at the top to 149 at its foot, so the direction shows
            // along its whole length.
            return Rgba{static_cast<uint8_t>(60 + y), 200, 80, 255};
        });
    return c;
}

// Blends from inner at the centre to outer at the rim, alpha included. An outer alpha of 0 makes a
// glow that fades out; an opaque one gives a ball.
Canvas Orb(int size, Rgba inner, Rgba outer) {
    Canvas c(size, size);
    float r = size / 2.0f;
    c.Shade(
        0, 0, size, size,
        [r](float x, float y) { return std::clamp(r - std::hypot(x - r, y - r), 0.0f, 1.0f); },
        [=](float x, float y) {
            float k = std::clamp(std::hypot(x - r, y - r) / r, 0.0f, 1.0f);
            auto l = [k](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * k); };
            return Rgba{l(inner.r, outer.r), l(inner.g, outer.g), l(inner.b, outer.b), l(inner.a, outer.a)};
        });
    return c;
}

// Seven-segment digits, 16 × 24 each.
Canvas Digits() {
    Canvas c(160, 24);
    static const uint8_t seg[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    for (int d = 0; d < 10; ++d) {
        // Digit d fills the cell that starts at d * 16, so 3 begins at 48 and 9 ends at 160, the
        // canvas width. The GlyphStrip and the layout's "digits" entry cut the picture by the same
        // 16 by 24 grid.
        int x = d * 16;
        Rgba on{255, 235, 120, 255};
        uint8_t s = seg[d];
        // Each bit of the entry switches on one bar. Bars overlap at the corners, which does no
        // harm as they share one opaque colour.
        if (s & 0x01) c.Rect(x + 3, 1, 10, 3, on);
        if (s & 0x02) c.Rect(x + 12, 2, 3, 10, on);
        if (s & 0x04) c.Rect(x + 12, 12, 3, 10, on);
        if (s & 0x08) c.Rect(x + 3, 20, 10, 3, on);
        if (s & 0x10) c.Rect(x + 1, 12, 3, 10, on);
        if (s & 0x20) c.Rect(x + 1, 2, 3, 10, on);
        if (s & 0x40) c.Rect(x + 3, 10, 10, 3, on);
    }
    return c;
}

// One named picture on the sheet, as SheetPlist lists it.
struct SheetCell {
    const char* name;
    int x, y, w, h;  // upright size; rotated cells take h × w in the texture
    bool rotated;
};

// Has to agree with what SheetPng draws; nothing compares the two. The rotated arrow, given as 40
// by 90 at (112, 0), covers 90 by 40 on the sheet and so ends at x 202.
const std::vector<SheetCell>& Cells() {
    static const std::vector<SheetCell> cells = {
        {"sample_ship.png", 0, 0, 64, 64, false},          {"sample_tall.png", 68, 0, 40, 90, false},
        {"sample_tall_rot.png", 112, 0, 40, 90, true},     {"sample_orb.png", 0, 92, 32, 32, false},
        {"sample_button.png", 0, 128, 200, 56, false},     {"sample_button_down.png", 0, 184, 200, 56, false},
        {"sample_button_off.png", 0, 240, 200, 56, false}, {"sample_bar.png", 0, 296, 200, 16, false},
        {"sample_body.png", 0, 320, 40, 60, false},        {"sample_wing.png", 44, 320, 60, 24, false},
        {"sample_tile.png", 108, 320, 48, 48, false},
    };
    return cells;
}

// Draws the pictures into the places listed in Cells. The canvas size is repeated as text in
// SheetPlist.
std::string SheetPng() {
    Canvas sheet(256, 512);
    sheet.Paste(Ship(), 0, 0);
    Canvas arrow = Arrow();
    sheet.Paste(arrow, 68, 0);
    sheet.PasteTurnedCw(arrow, 112, 0);                                    // 90 wide, 40 tall
    sheet.Paste(Orb(32, {255, 255, 255, 255}, {40, 200, 255, 0}), 0, 92);  // cells keep a gap: no bleeding
    // The three button faces have one shape and differ in colour: normal, pressed and disabled.
    sheet.RoundRect(0, 128, 200, 56, 14, {90, 170, 255, 255}, {30, 80, 200, 255});
    sheet.RoundRect(0, 184, 200, 56, 14, {30, 80, 200, 255}, {20, 50, 140, 255});
    sheet.RoundRect(0, 240, 200, 56, 14, {150, 150, 150, 255}, {90, 90, 90, 255});
    sheet.Shade(
        0, 296, 200, 312, [](float, float) { return 1.0f; },
        [](float x, float) {
            // Green rises from 40 at the left end to 239 at the right, so it can be seen where a
            // partly filled gauge is cut.
            return Rgba{255, static_cast<uint8_t>(40 + x), 40, 255};
        });
    // The cell sample_body.png is 60 high and starts at 320. The ball of 40 is placed at 330,
    // which leaves 10 transparent rows above and below.
    sheet.Paste(Orb(40, {220, 120, 255, 255}, {120, 40, 200, 255}), 0, 330);
    sheet.RoundRect(44, 320, 60, 24, 12, {255, 160, 220, 255}, {220, 80, 160, 255});
    // Sixteen squares of 12 pixels; the parity of column plus row picks the colour, so the square
    // at (0, 0) is green and its neighbours are white.
    for (int y = 0; y < 48; y += 12)
        for (int x = 0; x < 48; x += 12)
            sheet.Rect(108 + x, 320 + y, 12, 12,
                       ((x + y) / 12) % 2 ? Rgba{240, 240, 240, 255} : Rgba{60, 200, 120, 255});
    return EncodePng(sheet.w, sheet.h, sheet.px);
}

// Describes the sheet in the plist form the sheet loader reads. The pictures are not trimmed, so
// offset is zero and the source size equals the frame size.
std::string SheetPlist() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  "
        "<dict>\n";
    char buf[512];
    for (const auto& c : Cells()) {
        // A rotated cell is still given with its upright size and has the flag set: the turned
        // arrow is written as {{112,0},{40,90}} with true. An entry has to fit buf, or snprintf
        // cuts it short.
        std::snprintf(buf, sizeof buf,
                      "    <key>%s</key>\n    <dict>\n"
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key><string>{0,0}</string>\n"
                      "      <key>rotated</key><%s/>\n"
                      "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
                      "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n",
                      c.name, c.x, c.y, c.w, c.h, c.rotated ? "true" : "false", c.w, c.h, c.w, c.h);
        s += buf;
    }
    s += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
         "    <key>textureFileName</key><string>sample_sheet.png</string>\n"
         "    <key>size</key><string>{256,512}</string>\n  </dict>\n</dict>\n</plist>\n";
    return s;
}

// The two wings turn by opposite angles. Keys 0 and 40 are the same on every track, so the loop
// closes without a jump. BuildSampleStage plays this clip by its index, 0.
const char* kPuppet = R"({
  "kind": "puppet",
  "bones": [
    {"name": "body", "parent": "", "z": 0, "cell": "sample_body.png"},
    {"name": "wingL", "parent": "body", "z": -1, "cell": "sample_wing.png", "pos": [-40, 6]},
    {"name": "wingR", "parent": "body", "z": -1, "cell": "sample_wing.png", "pos": [40, 6]}
  ],
  "clips": [
    {"name": "flap", "frames": 40, "loop": true,
     "tracks": [
       {"bone": "wingL", "keys": [{"f": 0, "rot": -30}, {"f": 20, "rot": 25}, {"f": 40, "rot": -30}]},
       {"bone": "wingR", "keys": [{"f": 0, "rot": 30}, {"f": 20, "rot": -25}, {"f": 40, "rot": 30}]},
       {"bone": "body", "keys": [{"f": 0, "pos": [0, 0]}, {"f": 20, "pos": [0, 8]}, {"f": 40, "pos": [0, 0]}]}
     ],
     "cues": [{"f": 20, "name": "flapEvt"}]}
  ]
})";

// The image path must be the name under which InstallSampleAssets registers the spark.
const char* kFire = R"({"kind": "sparks", "image": "sample/sample_spark.png", "duration": -1, "rate": 90,
 "max": 200, "life": [0.6, 1.1], "speed": [50, 120], "angle": [0, 25], "gravity": [0, -30],
 "size": [22, 6], "rgba": [[255, 230, 100, 255], [255, 60, 0, 0]], "posVar": [8, 2]})";

// Cell names refer to the sheet, which therefore has to be loaded before this layout. The clip's
// track finds its target by id 2, the start button, so the ids must stay unique. The scroller's
// inner height of 330 is more than its 150 of view, so some rows start outside it.
const char* kLayout = R"({
  "kind": "layout",
  "size": [480, 370],
  "root": {
    "kind": "pane", "name": "sample_layout", "id": 1, "pos": [0, 0], "size": [480, 370], "touch": false,
    "color": [28, 40, 84], "alpha": 220,
    "kids": [
      {"kind": "button", "name": "start", "id": 2, "pos": [130, 310], "size": [200, 56],
       "normal": "sample_button.png", "pressed": "sample_button_down.png", "disabled": "sample_button_off.png",
       "kids": [{"kind": "text", "name": "label", "id": 3, "pos": [0, 0], "text": "开始游戏", "font": "Arial",
                 "fontSize": 26, "color": [255, 255, 255]}]},
      {"kind": "button", "name": "options", "id": 4, "pos": [350, 310], "size": [200, 56], "bright": false,
       "normal": "sample_button.png", "pressed": "sample_button_down.png", "disabled": "sample_button_off.png",
       "kids": [{"kind": "text", "name": "label", "id": 5, "pos": [0, 0], "text": "设置", "font": "Arial",
                 "fontSize": 26, "color": [230, 230, 230]}]},
      {"kind": "gauge", "name": "power", "id": 6, "pos": [240, 245], "size": [400, 18], "cell": "sample_bar.png",
       "percent": 60},
      {"kind": "digits", "name": "score", "id": 7, "pos": [240, 205], "image": "sample/sample_digits.png",
       "cellSize": [16, 24], "glyphs": "0123456789", "text": "98765"},
      {"kind": "scroller", "name": "list", "id": 8, "pos": [30, 20], "size": [250, 150], "inner": [250, 330],
       "kids": [
         {"kind": "still", "name": "row0", "id": 9, "pos": [60, 300], "size": [48, 48], "cell": "sample_tile.png"},
         {"kind": "still", "name": "row1", "id": 10, "pos": [125, 240], "size": [48, 48], "cell": "sample_tile.png"},
         {"kind": "still", "name": "row2", "id": 11, "pos": [190, 180], "size": [48, 48], "cell": "sample_tile.png"},
         {"kind": "still", "name": "row3", "id": 12, "pos": [60, 120], "size": [48, 48], "cell": "sample_tile.png"},
         {"kind": "still", "name": "row4", "id": 13, "pos": [125, 60], "size": [48, 48], "cell": "sample_tile.png"},
         {"kind": "still", "name": "row5", "id": 14, "pos": [190, 10], "size": [48, 48], "cell": "sample_tile.png"}
       ]},
      {"kind": "text", "name": "hint", "id": 15, "pos": [385, 150], "text": "Hello 你好", "font": "Arial",
       "fontSize": 22, "color": [140, 255, 160]},
      {"kind": "entry", "name": "name", "id": 16, "pos": [385, 90], "size": [170, 40], "placeholder": "",
       "touch": true}
    ]
  },
  "clips": [
    {"name": "start", "frames": 30,
     "tracks": [{"id": 2, "keys": [{"f": 0, "scale": [0.6, 0.6]}, {"f": 30, "scale": [1, 1]}]}]}
  ]
})";

class SampleApp : public gx::AppHooks {
  public:
    void OnLaunched() override {
        // BuildSampleStage makes the same call; the second one returns early while the assets are
        // still there.
        InstallSampleAssets();
        gx::Runner::Get().Start(BuildSampleStage());
    }
};

}  // namespace

// Writes a valid PNG without a compressor: the pixels go into the zlib stream as stored blocks.
// rgba must hold w * h * 4 bytes, top row first.
std::string EncodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, static_cast<uint32_t>(w));
    Put32(ihdr, static_cast<uint32_t>(h));
    // The length is given because the text contains zero bytes, at which a plain conversion would
    // stop.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", ihdr);
    std::string raw;
    // A row takes w * 4 bytes plus one for its filter type.
    raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * w * 4]),
                   static_cast<size_t>(w) * 4);
    }
    std::string z("\x78\x01", 2);
    // Adler-32 over the uncompressed bytes, filter bytes included. Taking the remainder at each
    // step keeps both sums below 65521, so neither overflows and both fit the 16-bit halves joined
    // below.
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes. The sheet's 512 * 1025 = 524800 bytes make eight
    // full blocks and a last one of 520. The test for pos 0 lets empty input still produce the one
    // final block the format needs.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        // The lowest bit marks the last block; the zero bits above it mean "stored".
        z.push_back(last ? 1 : 0);
        // Length, low byte first, followed by its complement, which a decoder compares with it.
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
        if (last) break;
    }
    // Unlike the block lengths, the checksum goes highest byte first.
    Put32(z, (b << 16) | a);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", "");
    return out;
}

void InstallSampleAssets() {
    static bool done = false;
    // The flag alone is not enough: if the virtual assets have been dropped since, the plist is
    // missing and everything is registered again.
    if (done && gx::Assets::Exists("sample/sample_sheet.plist")) return;
    done = true;
    gx::Assets::PutVirtual("sample/sample_sheet.png", SheetPng());
    gx::Assets::PutVirtual("sample/sample_sheet.plist", SheetPlist());
    // White with a fading alpha, so the particle's own colour decides the tint.
    Canvas spark = Orb(16, {255, 255, 255, 255}, {255, 255, 255, 0});
    gx::Assets::PutVirtual("sample/sample_spark.png", EncodePng(spark.w, spark.h, spark.px));
    Canvas digits = Digits();
    gx::Assets::PutVirtual("sample/sample_digits.png", EncodePng(digits.w, digits.h, digits.px));
    gx::Assets::PutVirtual("sample/sample_bird.ExportJson", kPuppet);
    gx::Assets::PutVirtual("sample/sample_fire.plist", kFire);
    gx::Assets::PutVirtual("sample/sample_layout_1.ExportJson", kLayout);
}

// Creation calls are tested for null, so a picture, puppet or effect that fails to load is left
// out and the rest of the stage still appears. Positions are repeated as boxes in SampleRegions.
gx::Stage* BuildSampleStage() {
    using namespace gx;
    // Comes first because the next lines load files that exist only as virtual assets.
    InstallSampleAssets();
    CellBook::AddSheet("sample/sample_sheet.plist");
    PuppetStore::AddFile("sample/sample_bird.ExportJson");
    ShaderBook::LoadDefaults();

    Stage* stage = Stage::Create();
    stage->SetTag(100);
    // The background has the lowest order on the stage, -10, and the interface the highest, 10.
    stage->Attach(ColorFill::Create(Rgb{14, 20, 44}, 255, Extent{480, 800}), -10);

    if (Caption* title = Caption::Create("天空之箭 · 引擎样例", "Arial", 30)) {
        title->SetPos(Pt{240, 765});
        title->SetTint(Rgb{255, 230, 120});
        stage->Attach(title, 5);
    }

    // A row of ships: plain, rotated and tinted, mirrored, additive, highlighted; a small one spins.
    struct ShipLook {
        float x, angle;
        Rgb tint;
        bool mirror, additive;
        const char* shader;
    };
    const ShipLook looks[] = {
        {60, 0, {255, 255, 255}, false, false, ""},
        {150, 30, {255, 90, 90}, false, false, ""},
        {240, 0, {255, 255, 255}, true, false, ""},
        {330, -45, {80, 230, 255}, false, true, ""},
        {420, 0, {255, 255, 255}, false, false, "ShaderPositionTextureHighLight"},
    };
    for (const auto& l : looks) {
        Picture* p = Picture::FromCell("sample_ship.png");
        if (!p) continue;
        p->SetPos(Pt{l.x, 650});
        p->SetAngle(l.angle);
        p->SetTint(l.tint);
        p->SetMirrorX(l.mirror);
        p->SetAdditive(l.additive);
        p->SetShader(l.shader);
        stage->Attach(p, 1);
    }
    if (Picture* spinner = Picture::FromCell("sample_ship.png")) {
        spinner->SetPos(Pt{150, 575});
        spinner->SetScale(0.6f);
        // A full turn ends at the angle it began with, so the repeat shows no jump.
        spinner->StartTween(tw::Forever(tw::Spin(4.0f, 360)));
        stage->Attach(spinner, 1);
    }
    // The same arrow from an upright and from a rotated sheet cell: both must point up.
    float ax = 50;
    for (const char* cell : {"sample_tall.png", "sample_tall_rot.png"}) {
        if (Picture* p = Picture::FromCell(cell)) {
            p->SetPos(Pt{ax, 520});
            stage->Attach(p, 1);
        }
        // Advances even when a picture is missing, so the second arrow stays at 110, where its
        // region expects it.
        ax += 60;
    }
    for (int i = 0; i < 3; ++i) {
        if (Picture* orb = Picture::FromCell("sample_orb.png")) {
            // Each orb is further right, higher, larger and fainter than the one before: the third
            // is at (246, 544) with scale 1.8 and alpha 135.
            orb->SetPos(Pt{190.0f + i * 28, 500.0f + i * 22});
            orb->SetScale(1.0f + 0.4f * i);
            orb->SetAlpha(static_cast<uint8_t>(255 - 60 * i));
            stage->Attach(orb, 2);
        }
    }

    if (Puppet* bird = Puppet::Create("sample_bird")) {
        bird->SetPos(Pt{330, 500});
        bird->PlayIndex(0, true);
        stage->Attach(bird, 3);
    }
    if (Sparks* fire = Sparks::Create("sample/sample_fire.plist")) {
        fire->SetPos(Pt{435, 450});
        stage->Attach(fire, 3);
    }
    if (GlyphStrip* digits = GlyphStrip::Create("0123456789", "sample/sample_digits.png", 16, 24, '0')) {
        // Centres the strip on its position: ten glyphs of 16 run from x 160 to 320, around the
        // region's 165 to 315.
        digits->SetAnchor(Pt{0.5f, 0.5f});
        digits->SetPos(Pt{240, 405});
        stage->Attach(digits, 3);
    }

    if (UiRoot* ui = UiRoot::Create()) {
        if (Control* layout = LayoutLoader::Load("sample/sample_layout_1.ExportJson")) ui->AddControl(layout);
        stage->Attach(ui, 10);
        // Names the layout by file name without its folder. The clip scales the start button from
        // 0.6 to 1 over 30 frames, so the button has its full size only after that.
        LayoutClips::Play("sample_layout_1.ExportJson", "start");
    }
    return stage;
}

// The object is static and belongs to this function; the caller must not delete it.
gx::AppHooks* CreateSampleApp() {
    static SampleApp app;
    return &app;
}

// Named boxes on the finished stage, worked out from the positions above. The plain ship is 64
// wide and centred on (60, 650), so its box starts at 60 - 32 = 28 and 650 - 32 = 618. The gauge
// runs from 40 to 440 and is 60 percent full, up to 280, so gauge_on ends at 250 and gauge_off
// starts at 300, clear of the border. The strips above and below the scroller lie just outside its
// view of 20 to 170.
const std::vector<Region>& SampleRegions() {
    // Boxes are (x, y, w, h) in design points, y up from the bottom edge.
    static const std::vector<Region> regions = {
        {"title", {100, 748, 280, 36}},       {"ship_plain", {28, 618, 64, 64}},
        {"ship_tinted", {106, 606, 88, 88}},  {"ship_mirror", {208, 618, 64, 64}},
        {"ship_add", {284, 604, 92, 92}},     {"ship_high", {388, 618, 64, 64}},
        {"arrow_up", {30, 475, 40, 90}},      {"arrow_rot", {90, 475, 40, 90}},
        {"puppet", {280, 440, 100, 120}},     {"sparks", {400, 440, 70, 120}},
        {"digits", {165, 393, 150, 24}},      {"buttons", {35, 285, 410, 50}},
        {"gauge_on", {50, 240, 200, 10}},     {"gauge_off", {300, 240, 130, 10}},
        {"scroller", {30, 20, 250, 150}},     {"above_scroller", {30, 172, 250, 16}},
        {"below_scroller", {30, 2, 250, 16}},
    };
    return regions;
}

}  // namespace sample
