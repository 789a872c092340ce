/*
 * Builds a floating text from stacked captions and fades it out until it removes itself. The node
 * itself is the black shadow, and its children are up to four black outline copies and one
 * coloured copy in front. The three Create functions differ only in which negative value they hand
 * to Build(), which places the node and starts the rise. From then on a tween moves the node while
 * Tick() counts frames and lowers the alpha of node and children together.
 */
#include "Common/GPromptText.h"

#include <climits>

#include "gx/runner.h"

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
    // The coloured copy is shifted against the node, so the node shows as its shadow. For a 200 by
    // 40 node and a shadow of 2, front is (98, 22); an outline of 1 puts copies at x 97 and 99 and
    // at y 23 and 21.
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
    StartTween(gx::tw::Chain({gx::tw::GoTo(0.5f, point + gx::Pt{0, 100}), gx::tw::Wait(0.5f)}));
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
