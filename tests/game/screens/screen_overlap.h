// Screen checks on the scene tree: floating texts that rest over a button that can be tapped, or run
// off the screen; buttons that cover one another.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Common/GPromptText.h"
#include "Layer/GScreenHelper.h"
#include "gx/ui.h"

namespace screen_overlap {

inline bool Overlap(const gx::Box& a, const gx::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline void CollectTexts(gx::Visual* node, std::vector<GPromptText*>& out) {
    if (!node) return;
    if (auto* t = dynamic_cast<GPromptText*>(node)) out.push_back(t);
    for (gx::Visual* k : node->Kids()) CollectTexts(k, out);
}

// Buttons shown on screen and taking touches.
inline void CollectButtons(gx::Visual* node, std::vector<gx::Control*>& out) {
    if (!node || !node->Shown()) return;
    if (auto* c = dynamic_cast<gx::Control*>(node);
        c && c->Type() == gx::ControlKind::Button && c->Touchable())
        out.push_back(c);
    for (gx::Visual* k : node->Kids()) CollectButtons(k, out);
}

// A floating text's box in world space, as wide as its characters are drawn (the headless measure
// counts a CJK character as a narrow one).
inline gx::Box TextBox(GPromptText* t) {
    gx::Box b = t->WorldBox();
    const float w = std::max(b.w, GScreenHelper::TextWidth(t->Text(), t->FontSize()));
    b.x -= (w - b.w) / 2;
    b.w = w;
    return b;
}

// One line per fault: a floating text below `texts` that rests over a tappable button below `buttons`
// (or over one of `also`), over another resting text, or off the 480 x 800 screen.
inline std::vector<std::string> TextsInTheWay(gx::Visual* texts, gx::Visual* buttons,
                                              const std::vector<gx::Control*>& also = {}) {
    std::vector<GPromptText*> shown;
    CollectTexts(texts, shown);
    std::vector<gx::Control*> tappable = also;
    CollectButtons(buttons, tappable);
    std::vector<std::string> faults;
    std::vector<GPromptText*> resting;
    for (GPromptText* t : shown) {
        const gx::Pt at = t->Pos(), rest = t->RestPoint();
        if (std::abs(at.x - rest.x) > 0.5f || std::abs(at.y - rest.y) > 0.5f) continue;  // still rising
        const gx::Box b = TextBox(t);
        for (GPromptText* o : resting)
            if (Overlap(b, TextBox(o))) faults.push_back("\"" + t->Text() + "\" over \"" + o->Text() + "\"");
        resting.push_back(t);
        for (gx::Control* c : tappable)
            if (c && Overlap(b, c->WorldBox())) faults.push_back("\"" + t->Text() + "\" over " + c->Name());
        if (b.x < 0 || b.y < 0 || b.x + b.w > 480 || b.y + b.h > 800)
            faults.push_back("\"" + t->Text() + "\" runs off the screen");
    }
    return faults;
}

// TextsInTheWay frame by frame for `frames` frames: every fault met, once.
template <class Rig, class Buttons>
std::vector<std::string> WatchTexts(Rig& rig, int frames, gx::Visual* texts, Buttons buttons,
                                    const std::vector<gx::Control*>& also = {}) {
    std::vector<std::string> all;
    for (int i = 0; i < frames; ++i) {
        rig.Step();
        for (const std::string& f : TextsInTheWay(texts, buttons(), also))
            if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
    }
    return all;
}

inline std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
}

}  // namespace screen_overlap
