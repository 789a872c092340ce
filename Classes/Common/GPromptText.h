// The floating message: an outlined, shadowed text that rises, then fades out and removes itself.
#pragma once

#include <string>

#include "gx/draw.h"

enum GFONTSIZE {
    GFONTSIZE_28 = 28,
};

class GPromptText : public gx::Caption {
  public:
    // The text node added to `parent` at `point`, or null when there is no parent or no label.
    static GPromptText* CreateOutlineAndShadow(gx::Visual* parent, gx::Pt point, const std::string& utf8Text,
                                               int size, gx::Rgb colour, float outlineWidth,
                                               float shadowOffset, float opacity);
    // Variants kept for completeness; the game uses CreateOutlineAndShadow only.
    static GPromptText* CreateOutline(gx::Visual* parent, gx::Pt point, const std::string& utf8Text, int size,
                                      gx::Rgb colour, float outlineWidth, float opacity);
    static GPromptText* CreateShadow(gx::Visual* parent, gx::Pt point, const std::string& utf8Text, int size,
                                     gx::Rgb colour, float shadowOffset, float opacity);

    bool Init() override;
    static constexpr float kRise = 100;  // how far a text rises before it rests and fades
    // The width a line of text takes on screen: CJK characters a full em, others about half of one.
    static float DrawnWidth(const std::string& utf8, float fontSize);
    // Rise from `point` by kRise over 0.5 s, hold 0.5 s; the fade starts at once.
    void StartRiseTo(gx::Pt point);
    // Where the text rests once risen (its parent's space). A text created while others show stacks
    // below them instead of over them.
    gx::Pt RestPoint() const { return restPoint; }
    void Tick(float dt);
    bool IsFading() const { return fading; }
    int FadeFrames() const { return fadeFrames; }

  protected:
    ~GPromptText() override;

  private:
    bool fading = false;
    int fadeFrames = 0;
    int tickId = 0;
    gx::Pt restPoint;
};
