// UI controls: the common Control behaviour and every kind of control.
#include <algorithm>
#include <string>

#include "core/ui_internal.h"
#include "gx/ui.h"

namespace gx {

namespace {

// The field that has the focus, or null. This pointer does not keep the field alive, so Blur and
// the destructor clear it.
EntryField* g_focused = nullptr;

void CopyBase(const Visual& from, Visual& to) {
    to.SetName(from.Name());
    to.SetTag(from.Tag());
    to.SetPos(from.Pos());
    to.SetAnchor(from.Anchor());
    to.SetScaleX(from.ScaleX());
    to.SetScaleY(from.ScaleY());
    to.SetAngle(from.Angle());
    to.SetExtent(from.Size());
    to.SetShown(from.Shown());
    to.SetAlpha(from.Alpha());
    to.SetTint(from.Tint());
    to.SetShader(from.Shader());
    to.SetAdditive(from.Additive());
}

}  // namespace

namespace ui {
// Continuation bytes (10xxxxxx) go first, then the one byte before them: from "aé" (61 C3 A9) the
// loop drops A9 and the last line C3, leaving "a".
void PopCodePoint(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
}
}  // namespace ui

// ---- Control

Control::~Control() {
    // LayoutLoader::Load sets this flag on its roots. The clip registry holds a plain pointer to
    // them, which must go before the object does.
    if (layoutCopy_) ui::ForgetCopy(this);
}

// Looks at direct kids; a scroller then falls back to the kids of its inner pane, where AddControl
// puts them.
Control* Control::Kid(const std::string& name) const {
    for (Visual* v : Kids())
        if (auto* c = dynamic_cast<Control*>(v); c && c->Name() == name) return c;
    if (auto* s = dynamic_cast<const Scroller*>(this); s && s->Inner()) return s->Inner()->Kid(name);
    return nullptr;
}

namespace {
// Depth-first, so a match deep under an earlier kid wins over a later direct kid. Visuals that are
// not controls are searched through too, and the depth limit bounds the recursion.
Control* FindBelow(const Visual* node, const std::string& name, int depth) {
    if (depth > 256) return nullptr;
    for (Visual* v : node->Kids()) {
        auto* c = dynamic_cast<Control*>(v);
        if (c && c->Name() == name) return c;
        if (Control* hit = FindBelow(v, name, depth + 1)) return hit;
    }
    return nullptr;
}
}  // namespace

Control* Control::Find(const std::string& name) const {
    return FindBelow(this, name, 0);
}

Control* FindControlPath(const Visual* root, const std::string& path) {
    if (!root) return nullptr;
    Control* at = nullptr;
    size_t from = 0;
    // Empty parts are skipped, so "menu//ok/" finds the same control as "menu/ok". Each part may
    // lie at any depth below the one before it; an empty path gives null.
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!part.empty()) {
            at = FindBelow(at ? static_cast<const Visual*>(at) : root, part, 0);
            if (!at) return nullptr;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return at;
}

std::vector<Control*> Control::Controls() const {
    std::vector<Control*> out;
    for (Visual* v : Kids())
        if (auto* c = dynamic_cast<Control*>(v)) out.push_back(c);
    return out;
}

void Control::Notify(TouchKind k, const TouchPoint& p) {
    if (!onTouch_) return;
    // The handler may drop the last other reference to this control, so one is held until the call
    // returns.
    Ptr<Control> keep(this);
    TouchFn fn = onTouch_;  // the handler may replace itself
    fn(*this, k, p);
}

void Control::AddControl(Control* c, int z) {
    if (!c) return;
    // Kids of a scroller go into its inner pane so that they move with the content; the inner pane
    // itself may still be attached to the scroller.
    if (auto* s = dynamic_cast<Scroller*>(this); s && s->Inner() && c != s->Inner()) {
        s->Inner()->Attach(c, z);
        return;
    }
    Attach(c, z);
}

void Control::AddNode(Visual* v, int z, int tag) {
    if (!v) return;
    if (auto* s = dynamic_cast<Scroller*>(this); s && s->Inner()) {
        s->Inner()->Attach(v, z, tag);
        return;
    }
    Attach(v, z, tag);
}

void Control::RemoveAllNodes() {
    Visual* host = this;
    if (auto* s = dynamic_cast<Scroller*>(this); s && s->Inner()) host = s->Inner();
    // Detaching changes the kid list, so the visuals to remove are gathered first. Controls stay
    // attached.
    std::vector<Visual*> plain;
    for (Visual* v : host->Kids())
        if (!dynamic_cast<Control*>(v)) plain.push_back(v);
    for (Visual* v : plain) host->DetachKid(v, true);
}

// The anchor point measured from the box's bottom-left corner: a 200x100 control anchored at (0.5,
// 0.5) gives (100, 50).
Pt Control::ChildOrigin() const {
    return {Size().w * Anchor().x, Size().h * Anchor().y};
}

bool Control::HitTest(Pt world) const {
    // Into box coordinates (bottom-left origin); edges count as inside.
    Pt o = ChildOrigin();
    Pt q = ToLocal(world) + o;
    const float eps = 1e-3f;
    return q.x >= -eps && q.y >= -eps && q.x <= Size().w + eps && q.y <= Size().h + eps;
}

// Each Clone calls this on a fresh control of its own kind, then copies that kind's fields. The
// touch handler and layoutCopy_ are not carried over, so the clone of a loaded root is unknown to
// LayoutClips.
void Control::CopyInto(Control* c) const {
    CopyBase(*this, *c);
    c->id_ = id_;
    c->touchable_ = touchable_;
    c->bright_ = bright_;
    const Pane* inner = nullptr;
    if (auto* s = dynamic_cast<const Scroller*>(this)) inner = s->Inner();
    for (Control* k : Controls()) {
        if (k == inner) continue;
        if (Control* copy = k->Clone()) c->AddControl(copy, k->Z());
    }
    if (inner) {
        // The cast relies on Scroller::Clone passing a Scroller. Its inner pane already exists, so
        // it is filled in place, which is why the loop above skips the source's inner pane.
        auto* to = static_cast<Scroller*>(c);
        CopyBase(*inner, *to->Inner());
        for (Control* k : inner->Controls())
            if (Control* copy = k->Clone()) to->Inner()->AddControl(copy, k->Z());
    }
}

// ---- Pane

Pane* Pane::Create() {
    return Make<Pane>();
}

Control* Pane::Clone() const {
    Pane* p = Create();
    CopyInto(p);
    p->hasFill_ = hasFill_;
    p->fill_ = fill_;
    p->fillAlpha_ = fillAlpha_;
    return p;
}

// ---- PushButton

PushButton* PushButton::Create() {
    PushButton* b = Make<PushButton>();
    b->SetAnchor({0.5f, 0.5f});
    b->SetTouchable(true);
    return b;
}

void PushButton::SetCells(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    normal_ = normal;
    pressedCell_ = pressed;
    disabled_ = disabled;
    // The normal cell gives the size only while the control has none, so later cell changes keep
    // the size.
    if (Size() == Extent{} && !normal.empty())
        if (const Cell* c = CellBook::Find(normal)) SetExtent(c->source);
}

Control* PushButton::Clone() const {
    PushButton* b = Create();
    CopyInto(b);
    b->normal_ = normal_;
    b->pressedCell_ = pressedCell_;
    b->disabled_ = disabled_;
    return b;
}

// ---- Still

Still* Still::Create() {
    Still* s = Make<Still>();
    s->SetAnchor({0.5f, 0.5f});
    return s;
}

void Still::LoadCell(const std::string& cellName) {
    const Cell* c = CellBook::Find(cellName);
    if (!c) {
        Log("Still %s: no cell named %s", Name().c_str(), cellName.c_str());
        return;
    }
    cell_ = cellName;
    // A still shows either a cell or an image file, so loading one clears the other. A failed load
    // returns earlier and keeps the old picture.
    image_.clear();
    SetExtent(c->source);  // the image takes the size of its new picture
}

void Still::LoadImage(const std::string& imageFile) {
    Image* img = ImageStore::Load(imageFile);
    if (!img) {
        Log("Still %s: no image %s", Name().c_str(), imageFile.c_str());
        return;
    }
    image_ = imageFile;
    cell_.clear();
    SetExtent(img->PixelSize());
}

Control* Still::Clone() const {
    Still* s = Create();
    CopyInto(s);
    s->cell_ = cell_;
    s->image_ = image_;
    return s;
}

// ---- TextLabel

TextLabel* TextLabel::Create() {
    TextLabel* t = Make<TextLabel>();
    t->SetAnchor({0.5f, 0.5f});
    return t;
}

void TextLabel::SetText(const std::string& utf8) {
    text_ = utf8;
    SetExtent(Caption::Measure(text_, fontSize_));
}

Control* TextLabel::Clone() const {
    TextLabel* t = Create();
    CopyInto(t);
    t->fontSize_ = fontSize_;
    t->color_ = color_;
    // Assigned directly, not through SetText: CopyInto has already copied the extent.
    t->text_ = text_;
    return t;
}

// ---- DigitLabel

DigitLabel* DigitLabel::Create() {
    DigitLabel* d = Make<DigitLabel>();
    d->SetAnchor({0.5f, 0.5f});
    return d;
}

void DigitLabel::Setup(const std::string& image, int cellW, int cellH, const std::string& glyphs) {
    image_ = image;
    cw_ = std::max(0, cellW);
    ch_ = std::max(0, cellH);
    glyphs_ = glyphs.empty() ? std::string("0123456789") : glyphs;
    SetText(text_);
}

void DigitLabel::SetText(const std::string& t) {
    text_ = t;
    // One cell per byte of text: "120" with 16x24 cells is 48 wide and 24 high.
    SetExtent({static_cast<float>(text_.size()) * static_cast<float>(cw_), static_cast<float>(ch_)});
}

Control* DigitLabel::Clone() const {
    DigitLabel* d = Create();
    CopyInto(d);
    d->image_ = image_;
    d->glyphs_ = glyphs_;
    d->cw_ = cw_;
    d->ch_ = ch_;
    d->text_ = text_;
    return d;
}

// ---- Gauge

Gauge* Gauge::Create() {
    Gauge* g = Make<Gauge>();
    g->SetAnchor({0.5f, 0.5f});
    return g;
}

void Gauge::SetPercent(int p) {
    percent_ = std::clamp(p, 0, 100);
}

Control* Gauge::Clone() const {
    Gauge* g = Create();
    CopyInto(g);
    g->percent_ = percent_;
    g->cell_ = cell_;
    return g;
}

// ---- Scroller

Scroller* Scroller::Create() {
    Scroller* s = Make<Scroller>();
    if (s) s->SetTouchable(true);
    return s;
}

// The other scroller methods rely on inner_, so this must have run before them.
bool Scroller::Init() {
    Pane* inner = Pane::Create();
    inner->SetName("innerContainer");
    Attach(inner);
    inner_ = inner;
    return true;
}

void Scroller::SetInnerSize(Extent e) {
    // The top edge stays where it was, as rows are laid out from the top.
    Pt at = InnerPos();
    // Content at y -100 with height 300 has its top at 200; growing it to 500 moves y to -300 and
    // leaves the top at 200.
    float top = at.y + inner_->Size().h;
    inner_->SetExtent(e);
    SetInnerPos({at.x, top - e.h});
}

Extent Scroller::InnerSize() const {
    return inner_->Size();
}

void Scroller::SetInnerPos(Pt p) {
    // Callers count from the view's bottom-left corner, while a kid's position counts from the
    // anchor point.
    inner_->SetPos(p - ChildOrigin());
}

Pt Scroller::InnerPos() const {
    return inner_->Pos() + ChildOrigin();
}

void Scroller::JumpToTop() {
    Pt at = InnerPos();
    SetInnerPos({at.x, Size().h - inner_->Size().h});
}

void Scroller::DragBy(float dy) {
    // Between "top of the content at the top of the view" and "bottom at the bottom".
    float lo = Size().h - inner_->Size().h;
    // std::clamp needs lo <= hi. In a view 100 high, content of 300 moves between -200 and 0;
    // content of 60 gives 40 for both, so it stays at the top.
    float hi = std::max(lo, 0.0f);
    Pt at = InnerPos();
    SetInnerPos({at.x, std::clamp(at.y + dy, lo, hi)});
}

Control* Scroller::Clone() const {
    Scroller* s = Create();
    CopyInto(s);
    return s;
}

// ---- EntryField

EntryField* EntryField::Create() {
    EntryField* e = Make<EntryField>();
    e->SetAnchor({0.5f, 0.5f});
    e->SetTouchable(true);
    return e;
}

EntryField::~EntryField() {
    if (g_focused == this) g_focused = nullptr;
}

void EntryField::OnExitStage() {
    // A field that leaves the stage loses the focus and needs a new Focus call after its return.
    Blur();
    Control::OnExitStage();
}

void EntryField::AppendText(const std::string& utf8) {
    // A backspace character typed into the field removes the last character.
    auto lead = [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; };
    // A limit of 0 means no limit, and then the existing text is not counted. With a limit of 3
    // and "ab" held, typing "cd" gives "abc".
    size_t chars = 0;
    if (maxChars_)
        for (char ch : text_) chars += lead(ch);
    bool dropping = false;  // the character being dropped (its continuation bytes go with it)
    for (char ch : utf8) {
        if (ch == '\b') {
            // Without a limit the count can be 0 while text is held, so the test stops it from
            // wrapping below zero.
            if (!text_.empty() && chars > 0) --chars;
            Backspace();
            dropping = false;
            continue;
        }
        if (lead(ch)) {
            dropping = maxChars_ && chars >= maxChars_;
            if (!dropping) ++chars;
        }
        if (!dropping) text_.push_back(ch);
    }
}

void EntryField::Backspace() {
    ui::PopCodePoint(text_);
}

void EntryField::Focus() {
    g_focused = this;
    // The sink captures no field and asks for the focused one at each input, so it stays valid
    // after this field is gone.
    Runner::Get().SetTextSink([](const std::string& typed) {
        if (EntryField* f = EntryField::FocusedField()) f->AppendText(typed);
    });
}

void EntryField::Blur() {
    if (g_focused == this) g_focused = nullptr;
}

bool EntryField::Focused() const {
    return g_focused == this;
}

EntryField* EntryField::FocusedField() {
    // A hidden field gets no typed text but keeps g_focused, so typing works again once it is
    // shown. Focused() does not make this check.
    if (g_focused && (!g_focused->ShownInTree() || !g_focused->OnStage())) return nullptr;
    return g_focused;
}

Control* EntryField::Clone() const {
    EntryField* e = Create();
    CopyInto(e);
    e->text_ = text_;
    e->placeholder_ = placeholder_;
    e->fontSize_ = fontSize_;
    e->maxChars_ = maxChars_;
    return e;
}

}  // namespace gx
