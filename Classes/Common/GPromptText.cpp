#include "Common/GPromptText.h"

#include <climits>
#include <algorithm>
#include <cmath>
#include <vector>

#include "gx/runner.h"
#include "gx/ui.h"

namespace {

// Opacity is on a 0 to 255 scale and loses its fraction, so 127.9 gives 127. The negated test also
// sends NaN to 0, which must not reach the integer cast.
uint8_t ToAlpha(float opacity) {
    if (!(opacity > 0)) return 0;
    if (opacity >= 255) return 255;
    return static_cast<uint8_t>(opacity);
}

// A plain label child of the prompt.
gx::Caption* MakeCopy(const std::string& text, int size, gx::Rgb colour, uint8_t alpha) {
    gx::Caption* c = gx::Make<gx::Caption>();
    if (!c) return nullptr;
    c->InitWith(text, "Arial", static_cast<float>(size));
    c->SetTint(colour);
    c->SetAlpha(alpha);
    return c;
}

// Texts shown at the same time stack: a new one whose resting place (its point raised by
// GPromptText::kRise) would overlap a live one's goes below it, so each stays readable.
gx::Pt BelowLiveTexts(gx::Visual* parent, gx::Pt point, gx::Extent size) {
    constexpr float kGap = 4;
    for (int pass = 0; pass < 16; ++pass) {
        bool moved = false;
        for (gx::Visual* kid : parent->Kids()) {
            auto* other = dynamic_cast<GPromptText*>(kid);
            if (!other) continue;
            const gx::Pt rest = other->RestPoint();
            const gx::Extent o = other->Size();
            const float dy = point.y + GPromptText::kRise - rest.y;
            const bool acrossX = std::fabs(point.x - rest.x) < (size.w + o.w) / 2;
            const float need = (size.h + o.h) / 2 + kGap;
            if (acrossX && std::fabs(dy) < need) {
                point.y = rest.y - need - GPromptText::kRise;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return point;
}

// The shown buttons and text fields below `node` that take touches, as world boxes, in drawing order.
// A pop-up's full-screen backdrop that takes touches hides from the finger all drawn before it.
void TappableBoxes(gx::Visual* node, std::vector<gx::Box>& out) {
    if (!node || !node->Shown()) return;
    if (auto* c = dynamic_cast<gx::Control*>(node); c && c->Touchable()) {
        const gx::Box b = c->WorldBox();
        if (c->Type() == gx::ControlKind::Button || c->Type() == gx::ControlKind::Entry)
            out.push_back(b);
        else if (b.w >= 470 && b.h >= 790)
            out.clear();
    }
    for (gx::Visual* k : node->Kids()) TappableBoxes(k, out);
}

bool Overlaps(const gx::Box& a, const gx::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A text whose resting place (below the texts showing) would lie over a button or text field of its
// screen moves to the nearest place clear of those and of the other texts (down first, then up,
// within the screen); where none is clear it stays.
gx::Pt ClearOfButtons(gx::Visual* parent, gx::Pt point, gx::Extent size) {
    std::vector<gx::Box> obstacles;
    TappableBoxes(parent, obstacles);
    for (gx::Visual* kid : parent->Kids())
        if (auto* other = dynamic_cast<GPromptText*>(kid)) {
            const gx::Pt rest = parent->ToWorld(other->RestPoint());
            const float w =
                std::max(other->Size().w, GPromptText::DrawnWidth(other->Text(), other->FontSize()));
            obstacles.push_back({rest.x - w / 2, rest.y - other->Size().h / 2, w, other->Size().h});
        }
    auto clearAt = [&](float dy) {
        const gx::Pt rest = parent->ToWorld(point + gx::Pt{0, GPromptText::kRise + dy});
        const gx::Box box{rest.x - size.w / 2, rest.y - size.h / 2 - 2, size.w, size.h + 4};
        if (box.y < 0 || box.y + box.h > 800) return false;
        for (const gx::Box& b : obstacles)
            if (Overlaps(box, b)) return false;
        return true;
    };
    if (clearAt(0)) return point;
    for (float d = 4; d <= 480; d += 4) {
        if (clearAt(-d)) return point - gx::Pt{0, d};
        if (clearAt(d)) return point + gx::Pt{0, d};
    }
    return point;
}

// Builds the node; `outline` < 0 leaves out the outline, `shadow` < 0 leaves the shadow transparent.
GPromptText* Build(gx::Visual* parent, gx::Pt point, const std::string& text, int size, gx::Rgb colour,
                   float outline, float shadow, float opacity) {
    if (!parent) return nullptr;
    GPromptText* node = gx::Make<GPromptText>();
    if (!node) return nullptr;
    uint8_t alpha = ToAlpha(opacity);
    if (!node->InitWith(text, "Arial", static_cast<float>(size))) return nullptr;
    node->SetTint({0, 0, 0});
    node->SetAlpha(shadow >= 0 ? alpha : 0);
    gx::Extent sz = node->Size();
    float off = shadow >= 0 ? shadow : 0;
    gx::Pt front{sz.w / 2 - off, sz.h / 2 + off};
    if (outline >= 0) {
        const gx::Pt shifts[4] = {{-outline, 0}, {outline, 0}, {0, outline}, {0, -outline}};
        for (const auto& s : shifts) {
            if (gx::Caption* c = MakeCopy(text, size, {0, 0, 0}, alpha)) {
                c->SetPos(front + s);
                node->Attach(c, 0);
            }
        }
    }
    if (gx::Caption* c = MakeCopy(text, size, colour, alpha)) {
        c->SetPos(front);
        node->Attach(c, 1);
    }
    // As drawn: CJK characters are a full em wide (the node's own size counts them narrow).
    const gx::Extent drawn{std::max(sz.w, GPromptText::DrawnWidth(text, static_cast<float>(size))), sz.h};
    point = ClearOfButtons(parent, BelowLiveTexts(parent, point, drawn), drawn);
    parent->Attach(node, INT_MAX);
    node->SetPos(point);
    node->StartRiseTo(point);
    return node;
}

}  // namespace

GPromptText* GPromptText::CreateOutlineAndShadow(gx::Visual* parent, gx::Pt point,
                                                 const std::string& utf8Text, int size, gx::Rgb colour,
                                                 float outlineWidth, float shadowOffset, float opacity) {
    return Build(parent, point, utf8Text, size, colour, outlineWidth, shadowOffset, opacity);
}

GPromptText* GPromptText::CreateOutline(gx::Visual* parent, gx::Pt point, const std::string& utf8Text,
                                        int size, gx::Rgb colour, float outlineWidth, float opacity) {
    return Build(parent, point, utf8Text, size, colour, outlineWidth, -1, opacity);
}

GPromptText* GPromptText::CreateShadow(gx::Visual* parent, gx::Pt point, const std::string& utf8Text,
                                       int size, gx::Rgb colour, float shadowOffset, float opacity) {
    return Build(parent, point, utf8Text, size, colour, -1, shadowOffset, opacity);
}

float GPromptText::DrawnWidth(const std::string& utf8, float fontSize) {
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        w += len >= 3 ? fontSize : 0.6f * fontSize;  // three-byte and longer: CJK and full-width marks
        i += len;
    }
    return w;
}

bool GPromptText::Init() {
    // The callback captures this, so the destructor has to stop the ticks. Until StartRiseTo()
    // sets fading, Tick() returns at once.
    tickId = Every([this](float dt) { Tick(dt); });
    return true;
}

GPromptText::~GPromptText() {
    StopTicks();
    StopTweens();
}

void GPromptText::StartRiseTo(gx::Pt point) {
    restPoint = point + gx::Pt{0, kRise};
    StartTween(gx::tw::Chain({gx::tw::GoTo(0.5f, restPoint), gx::tw::Wait(0.5f)}));
    fading = true;
}

void GPromptText::Tick(float) {
    if (!fading) return;
    ++fadeFrames;
    if (fadeFrames % 5 != 0) return;
    // The step is worked out as an int so that going below zero shows before the cast to uint8_t.
    // From 255, the 25th step leaves 5 at frame 125, and the 26th, at frame 130, removes the node.
    // The fade counts frames, not seconds, so its length follows the frame rate.
    int next = static_cast<int>(Alpha()) - 10;
    if (next <= 0) {
        // Keep this node alive until the end of the frame, then leave the parent as the last step.
        fading = false;
        Retain();
        Defer();
        Detach(true);
        return;
    }
    uint8_t a = static_cast<uint8_t>(next);
    SetAlpha(a);
    for (gx::Visual* kid : Kids()) kid->SetAlpha(a);
}
