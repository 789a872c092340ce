// Animation packs: a small XML file naming sprite sheets and the frame animations made of their frames.
//
// The pack's elements (names are case-sensitive, attributes and nesting carry no meaning):
//   plist        a sheet file, relative to the pack (may repeat)
//   animation    starts a new record
//   name, delay, flipX, flipY, spriteFrame (one per frame, in playing order)
// Element text is taken literally: "true " is not "true", and " a.png" names no frame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gx/gx.h>

#include "Common/GSingleton.h"

struct GAnimate {
    std::string name;
    float delay = 0.1f;  // a record without "delay" shows each frame for a tenth of a second
    bool flipX = false;
    bool flipY = false;
    std::vector<std::string> spriteFrames;
};

// Receives the parser's events for one pack.
class GAnimateSaxDelegator : public gx::XmlSink {
  public:
    enum eElement {
        eElementNone = 0,
        eElementPlist = 1,
        eElementAnimation = 2,
        eElementName = 3,
        eElementDelay = 4,
        eElementFlipX = 5,
        eElementFlipY = 6,
        eElementSpriteFrame = 7,
    };

    virtual void startElement(const std::string& name);
    virtual void endElement(const std::string& name);
    virtual void textHandler(const char* chars, int len);

    void OnOpen(const std::string& name, const std::vector<std::pair<std::string, std::string>>&) override {
        startElement(name);
    }
    void OnClose(const std::string& name) override { endElement(name); }
    void OnText(const char* chars, int len) override { textHandler(chars, len); }

    static int CodeOf(const std::string& element);

    int currentElement = eElementNone;
    std::vector<std::string> plists;
    std::vector<GAnimate> animates;

  private:
    // The text of the open element, gathered until it closes or another element opens (a parser may
    // hand one element's text over in several pieces).
    void Apply();
    std::string text;
    bool hasText = false;
};

class GAnimatePacker {
  public:
    static constexpr int kTeardownOrder = eTeardownAnimatePacker;
    GAnimatePacker() = default;
    virtual ~GAnimatePacker() = default;

    // Reads a pack; a pack that cannot be read or parsed defines nothing.
    void loadAnimations(const std::string& path);
    // A new action that plays the named animation once (frames × delay seconds); null when unknown.
    gx::Tween* getAnimate(const std::string& name) const;
    // Mirroring as the record says, then the animation once; null when unknown.
    gx::Tween* getSequence(const std::string& name) const;

    const GAnimate* GetRecord(const std::string& name) const;
    const std::map<std::string, GAnimate>& GetAnimations() const { return animations; }

  private:
    std::map<std::string, GAnimate> animations;
};
