// The UI touch layer: finds the control under a finger and routes that touch to it.
#include <string>

#include "gx/ui.h"

namespace gx {

namespace {

// The topmost touchable, shown control under `world` below `node`, in reverse drawing order:
// kids with z >= 0 (last drawn first), then the node itself, then kids with z < 0.
Control* HitBelow(Visual* node, Pt world, int depth) {
    // The root calls this at depth 0, so nesting beyond 256 levels is not searched. A hidden node
    // returns before its kids are looked at and so takes its whole subtree out of reach.
    if (depth > 256 || !node->Shown()) return nullptr;
    auto* self = dynamic_cast<Control*>(node);
    // A scroller clips: nothing of its content is touched outside its view box.
    bool clipped = dynamic_cast<Scroller*>(node) && !self->HitTest(world);
    const auto& kids = node->Kids();
    if (!clipped)
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->Z() >= 0)
                if (Control* hit = HitBelow(*it, world, depth + 1)) return hit;
    // The node's own box matters only here: a control that is not touchable, or is missed, can
    // still have a kid that takes the touch.
    if (self && self->Touchable() && self->HitTest(world)) return self;
    if (!clipped)
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->Z() < 0)
                if (Control* hit = HitBelow(*it, world, depth + 1)) return hit;
    return nullptr;
}

// The control itself counts, so a touch that lands on the bare area of a scroller drags that
// scroller.
Scroller* NearestScroller(Control* c) {
    if (auto* s = dynamic_cast<Scroller*>(c)) return s;
    for (Visual* p = c->Parent(); p; p = p->Parent())
        if (auto* s = dynamic_cast<Scroller*>(p)) return s;
    return nullptr;
}

// The search descends through controls only; a plain visual is skipped together with whatever
// hangs below it.
Control* FindIn(const Visual* node, const std::string& name) {
    for (Visual* v : node->Kids()) {
        if (auto* c = dynamic_cast<Control*>(v)) {
            if (c->Name() == name) return c;
            if (Control* hit = c->Find(name)) return hit;
        }
    }
    return nullptr;
}

}  // namespace

UiRoot* UiRoot::Create() {
    return Make<UiRoot>();
}

bool UiRoot::Init() {
    SetExtent(Runner::Get().VisibleSize());
    EnableTouch(0, true);
    return true;
}

void UiRoot::AddControl(Control* c) {
    if (c) Attach(c);
}

Control* UiRoot::Find(const std::string& name) const {
    return FindIn(this, name);
}

Control* UiRoot::FindPath(const std::string& slashPath) const {
    return FindControlPath(this, slashPath);
}

bool UiRoot::TouchDown(const TouchPoint& p) {
    if (active_ || !OnStage() || !ShownInTree())
        return false;  // one finger at a time; hidden layers see nothing
    Control* hit = nullptr;
    const auto& kids = Kids();
    for (auto it = kids.rbegin(); it != kids.rend() && !hit; ++it) hit = HitBelow(*it, p.now, 0);
    if (!hit) return false;
    active_ = hit;
    scroller_ = NearestScroller(hit);
    hit->pressed = true;
    // Holds the control until Notify returns, even if the handler takes it out of the tree.
    Ptr<Control> keep(hit);
    hit->Notify(TouchKind::Began, p);
    return true;
}

void UiRoot::TouchMove(const TouchPoint& p) {
    if (!active_) return;
    // Local references keep both objects alive through the callbacks; s is still used after c has
    // been notified.
    Ptr<Control> c = active_;
    Ptr<Scroller> s = scroller_;
    c->pressed = c->HitTest(p.now);
    // Both points are converted first, so the drag distance is in the scroller's own units
    // whatever its scale on screen.
    if (s) s->DragBy(s->ToLocal(p.now).y - s->ToLocal(p.prev).y);
    c->Notify(TouchKind::Moved, p);
    // The scroller hears of the move too, unless it is the pressed control, which would then be
    // told twice.
    if (s && s.get() != c.get()) s->Notify(TouchKind::Moved, p);
}

void UiRoot::TouchUp(const TouchPoint& p) {
    if (!active_) return;
    Ptr<Control> c = active_;
    // Cleared before Notify, so a handler that leads back into this class finds no touch in
    // progress.
    active_ = nullptr;
    scroller_ = nullptr;
    c->pressed = false;
    // The control may have been hidden, disabled or detached since the touch began; any of these
    // turns the release into Canceled.
    bool inside = c->HitTest(p.now) && c->Touchable() && c->OnStage() && c->ShownInTree();
    if (inside)
        if (auto* e = dynamic_cast<EntryField*>(c.get())) e->Focus();
    c->Notify(inside ? TouchKind::Ended : TouchKind::Canceled, p);
}

void UiRoot::TouchAbort(const TouchPoint& p) {
    if (!active_) return;
    Ptr<Control> c = active_;
    active_ = nullptr;
    scroller_ = nullptr;
    c->pressed = false;
    c->Notify(TouchKind::Canceled, p);
}

}  // namespace gx
