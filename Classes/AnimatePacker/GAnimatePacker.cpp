/*
 * Turns an animation pack into flipbooks that can be played by name. The parser's events fill a
 * delegator with sheet paths and animation records; loadAnimations then adds the sheets to the
 * cell book before it looks up a single frame there, and registers a flipbook for each record with
 * usable frames. The records are also kept in a map, so getSequence can take its mirroring from
 * the record while the flipbook comes from the shared store.
 */
#include "AnimatePacker/GAnimatePacker.h"

#include <cstdlib>

// ---------------------------------------------------------------- the parser's receiver

int GAnimateSaxDelegator::CodeOf(const std::string& element) {
    if (element == "plist") return eElementPlist;
    if (element == "animation") return eElementAnimation;
    if (element == "name") return eElementName;
    if (element == "delay") return eElementDelay;
    if (element == "flipX") return eElementFlipX;
    if (element == "flipY") return eElementFlipY;
    if (element == "spriteFrame") return eElementSpriteFrame;
    return eElementNone;
}

void GAnimateSaxDelegator::startElement(const std::string& name) {
    // The gathered text belongs to the element still in currentElement, so it is stored before
    // that code is overwritten.
    Apply();
    currentElement = CodeOf(name);
    if (currentElement == eElementAnimation) animates.emplace_back();
}

void GAnimateSaxDelegator::endElement(const std::string&) {
    Apply();
    // With no element current, textHandler drops the white space between elements, and also text
    // that follows a child inside its parent.
    currentElement = eElementNone;
}

void GAnimateSaxDelegator::textHandler(const char* chars, int len) {
    if (currentElement == eElementNone || !chars || len <= 0) return;
    text.append(chars, static_cast<size_t>(len));
    hasText = true;
}

void GAnimateSaxDelegator::Apply() {
    if (!hasText) return;
    std::string s;
    // The swap takes the text and leaves the buffer empty for the next element in one step.
    s.swap(text);
    hasText = false;
    if (currentElement == eElementPlist) {
        plists.push_back(s);
        return;
    }
    // Values before the first "animation" have no record to go to.
    if (animates.empty()) return;
    GAnimate& a = animates.back();
    switch (currentElement) {
        case eElementName:
            a.name = s;
            break;
        case eElementDelay:
            // Text that does not start with a number gives 0, which replaces the default delay; a
            // missing or empty element keeps it.
            a.delay = static_cast<float>(std::strtod(s.c_str(), nullptr));
            break;
        case eElementFlipX:
            a.flipX = s == "true";
            break;
        case eElementFlipY:
            a.flipY = s == "true";
            break;
        case eElementSpriteFrame:
            a.spriteFrames.push_back(s);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- the packer

void GAnimatePacker::loadAnimations(const std::string& path) {
    std::string full = gx::Assets::Resolve(path);
    if (full.empty()) {
        gx::Log("######## GAnimatePacker::loadAnimations cannot find %s ##########", path.c_str());
        return;
    }
    GAnimateSaxDelegator d;
    // A document that does not parse delivers nothing, so it defines nothing.
    if (!gx::XmlStream::ParseFile(full, d, "UTF-8"))
        gx::Log("######## GAnimatePacker::loadAnimations %s is not a usable pack ##########", path.c_str());

    for (const std::string& p : d.plists) {
        // The sheet is looked up from the pack's resolved path. A sheet that fails is only logged,
        // and frames from the other sheets still resolve.
        std::string sheet = gx::Assets::ResolveBeside(p, full);
        if (sheet.empty() || !gx::CellBook::AddSheet(sheet))
            gx::Log("######## GAnimatePacker::loadAnimations sheet %s of %s not loaded ##########", p.c_str(),
                    path.c_str());
    }

    for (const GAnimate& a : d.animates) {
        std::vector<const gx::Cell*> cells;
        cells.reserve(a.spriteFrames.size());
        for (const std::string& f : a.spriteFrames) {
            if (const gx::Cell* c = gx::CellBook::Find(f))
                cells.push_back(c);
            else
                gx::Log("######## GAnimatePacker::loadAnimations %s: no frame [%s] ##########",
                        a.name.c_str(), f.c_str());
        }
        // An animation whose every named frame is missing would show nothing: it is not registered (an
        // earlier one of the same name stays). One that names no frames at all is registered empty.
        if (!a.spriteFrames.empty() && cells.empty()) {
            gx::Log("######## GAnimatePacker::loadAnimations %s has none of its frames ##########",
                    a.name.c_str());
        } else if (gx::Flipbook* book = gx::Flipbook::Create(std::move(cells), a.delay)) {
            book->flipX = a.flipX;
            book->flipY = a.flipY;
            gx::FlipbookStore::Put(a.name, book);
        }
        // The record is kept even when no flipbook was registered, so GetRecord can know a name
        // for which getAnimate returns null. A later record of the same name replaces the earlier
        // one.
        animations[a.name] = a;
    }
}

gx::Tween* GAnimatePacker::getAnimate(const std::string& name) const {
    gx::Flipbook* book = gx::FlipbookStore::Find(name);
    return book ? gx::tw::Frames(book) : nullptr;
}

gx::Tween* GAnimatePacker::getSequence(const std::string& name) const {
    gx::Flipbook* book = gx::FlipbookStore::Find(name);
    if (!book) return nullptr;
    const GAnimate* a = GetRecord(name);
    // The flipbook's own flags count only when the store holds a name that this packer has no
    // record of.
    bool fx = a ? a->flipX : book->flipX;
    bool fy = a ? a->flipY : book->flipY;
    return gx::tw::Chain({gx::tw::MirrorX(fx), gx::tw::MirrorY(fy), gx::tw::Frames(book)});
}

const GAnimate* GAnimatePacker::GetRecord(const std::string& name) const {
    auto it = animations.find(name);
    // The pointer leads into the map, whose entries stay in place when others are added; loading
    // the same name again changes the record behind it.
    return it == animations.end() ? nullptr : &it->second;
}
