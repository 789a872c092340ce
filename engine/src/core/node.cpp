// The scene tree: attaching, stage entry and exit, transforms, ticks and tweens of one node.
#include <algorithm>
#include <cmath>
#include <set>

#include "gx/runner.h"
#include "internal.h"

namespace gx {

namespace detail {

uint64_t NextArrival() {
    static uint64_t n = 0;
    return ++n;
}

// Kept apart from arrival so that showing a node again renews its recency without moving it among
// kids of equal z.
uint64_t NextRecency() {
    static uint64_t n = 0;
    return ++n;
}

uint64_t NextWorldStamp() {
    static uint64_t n = 0;
    return ++n;
}

// Shader names, each kept once; never freed, so a node's name stays valid to the process's end.
const std::string* KeptShaderName(const std::string& name) {
    static const std::string kNone;
    if (name.empty()) return &kNone;
    static auto* names = new std::set<std::string, std::less<>>();
    return &*names->insert(name).first;
}

}  // namespace detail

// ---- Affine

Affine Affine::operator*(const Affine& o) const {
    // The product applies o first and this matrix second, which is why LocalToWorld puts the
    // parent on the left.
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};  // a collapsed node maps everything to its origin
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the inverted r.a to r.d, so it must come after them. A scale of 2 with tx 10 gives r.a
    // 0.5 and r.tx -5, which takes 30 back to 10.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// ---- Visual

Visual::Visual() : recency_(detail::NextRecency()), shader_(detail::KeptShaderName({})) {}

void Visual::SetShader(const std::string& name) {
    if (name != *shader_) shader_ = detail::KeptShaderName(name);
}

Visual::~Visual() {
    Runner& run = Runner::Get();
    if (selfTimer_) run.Clock().Remove(selfTimer_);
    for (int id : ticks_) run.Clock().Remove(id);
    if (!runs_.empty()) run.Tweens().StopAll(this);
    run.Clock().Thaw(this);  // a later object at the same address must not start out frozen
    for (auto& c : components_) c.second->Release();
    // Kids outlive their parent only if someone else keeps them; they are parentless from now on.
    for (Visual* k : kids_) {
        k->parent_ = nullptr;
        k->Release();
    }
}

void Visual::SortKids() {
    std::stable_sort(kids_.begin(), kids_.end(), [](const Visual* l, const Visual* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    kidsDirty_ = false;
}

void Visual::Attach(Visual* kid, int z, int tag) {
    if (!kid) {
        Log("Attach: null node ignored");
        return;
    }
    if (kid == this || kid->parent_) {
        Log("Attach: node already has a parent; ignored");
        return;
    }
    // A loop in the parent chain would keep walks such as LocalToWorld and ShownInTree from
    // ending.
    for (Visual* p = this; p; p = p->parent_)
        if (p == kid) {
            Log("Attach: a node cannot be attached below itself; ignored");
            return;
        }
    kid->Retain();
    kid->parent_ = this;
    kid->z_ = z;
    // -1 means that the kid keeps the tag it has.
    if (tag != -1) kid->tag_ = tag;
    kid->arrival_ = detail::NextArrival();
    kid->recency_ = detail::NextRecency();
    // The new kid has the newest arrival: it goes after every kid with z <= its own.
    auto at =
        std::upper_bound(kids_.begin(), kids_.end(), z, [](int zz, const Visual* v) { return zz < v->z_; });
    // The search needs kids_ sorted by z, and this insert keeps it so. With z values 0, 0, 5 a new
    // kid of z 0 goes in at index 2.
    kids_.insert(at, kid);
    // Comes last because entry hooks may change the tree, and the kid must be fully linked by
    // then.
    if (onStage_ && !kid->onStage_) kid->OnEnterStage();
}

void Visual::Detach(bool cleanup) {
    if (parent_) parent_->DetachKid(this, cleanup);
}

void Visual::DetachKid(Visual* kid, bool cleanup) {
    if (!kid || kid->parent_ != this) return;
    Ptr<Visual> keep(kid);  // exit hooks may drop other references
    // Hooks and clean-up run while the kid is still linked, so it can reach its parent from them.
    // Its place in kids_ is searched only afterwards, since a hook can change the list.
    if (kid->onStage_) kid->OnExitStage();
    if (cleanup) kid->CleanTree();
    // An exit hook may already have moved or detached it.
    if (kid->parent_ != this) return;
    auto it = std::find(kids_.begin(), kids_.end(), kid);
    if (it != kids_.end()) kids_.erase(it);
    kid->parent_ = nullptr;
    kid->Release();
}

void Visual::DetachAll(bool cleanup) {
    // Works on a copy, since DetachKid erases from kids_. A kid that a hook has already moved
    // elsewhere is passed over by DetachKid's parent check.
    std::vector<Ptr<Visual>> kids(kids_.begin(), kids_.end());
    for (auto& k : kids) DetachKid(k.get(), cleanup);
}

Visual* Visual::KidByTag(int tag) const {
    for (Visual* k : kids_)
        if (k->tag_ == tag) return k;
    return nullptr;
}

const Visual::KidList& Visual::Kids() const {
    return kids_;
}

void Visual::Reorder(Visual* kid, int z) {
    if (!kid || kid->parent_ != this) return;
    // arrival_ stays as it was: with A and B attached in that order at z 0, moving A to 5 and back
    // to 0 puts it before B again.
    kid->z_ = z;
    SortKids();
}

void Visual::SetZ(int z) {
    if (parent_)
        parent_->Reorder(this, z);
    else
        z_ = z;
}

void Visual::SetShown(bool s) {
    if (s && !shown_) recency_ = detail::NextRecency();
    shown_ = s;
}

// ---- space

const Affine& Visual::LocalToParent() const {
    if (!dirty_) return local_;
    float cs = 1, sn = 0;
    if (angle_ != 0) {
        double rad = angle_ * M_PI / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    float sx = sx_ * squash_, sy = sy_;
    Affine& m = local_;
    // Clockwise rotation with y up, after scaling.
    m.a = cs * sx;
    m.b = -sn * sx;
    m.c = sn * sy;
    m.d = cs * sy;
    // A local (child-space) point q sits at box point q + ChildOrigin(); the anchor point of the box
    // is placed at the position.
    Pt origin = ChildOrigin();
    Pt shift{origin.x - anchor_.x * size_.w, origin.y - anchor_.y * size_.h};
    m.tx = pos_.x + m.a * shift.x + m.c * shift.y;
    m.ty = pos_.y + m.b * shift.x + m.d * shift.y;
    dirty_ = false;
    worldStale_ = true;
    return local_;
}

// The parent's world matrix times the local one, as a drawing walk from the root multiplies them. When
// nothing moved this is a few compares per level on the way up.
const Affine& Visual::LocalToWorld() const {
    const Affine& local = LocalToParent();
    if (!parent_) {
        if (worldStale_ || worldParent_) {
            world_ = local;
            worldParent_ = nullptr;
            worldStamp_ = detail::NextWorldStamp();
            worldStale_ = false;
        }
        return world_;
    }
    const Affine& up = parent_->LocalToWorld();
    if (worldStale_ || worldParent_ != parent_ || parentStamp_ != parent_->worldStamp_) {
        world_ = up * local;
        worldParent_ = parent_;
        parentStamp_ = parent_->worldStamp_;
        worldStamp_ = detail::NextWorldStamp();
        worldStale_ = false;
    }
    return world_;
}

Pt Visual::ToWorld(Pt local) const {
    return LocalToWorld().Apply(local);
}

Pt Visual::ToLocal(Pt world) const {
    return LocalToWorld().Inverse().Apply(world);
}

Pt Visual::WorldPos() const {
    // pos_ is given in the parent's local space, so it goes through the parent's matrix and not
    // through this node's own.
    return parent_ ? parent_->ToWorld(pos_) : pos_;
}

Box Visual::WorldBox() const {
    Affine m = LocalToWorld();
    Pt o = ChildOrigin();
    // A box point is q + ChildOrigin(), so the lower left corner is -o in local space. The result
    // is the upright rectangle around the four transformed corners: a 100x100 box turned by 45
    // degrees gives about 141x141.
    Pt corners[4] = {
        {-o.x, -o.y}, {size_.w - o.x, -o.y}, {-o.x, size_.h - o.y}, {size_.w - o.x, size_.h - o.y}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Pt p = m.Apply(corners[i]);
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Visual::ShownInTree() const {
    for (const Visual* p = this; p; p = p->parent_)
        if (!p->shown_) return false;
    return true;
}

// ---- stage

void Visual::OnEnterStage() {
    // Set before the kids enter: the loop below reads it, and a kid attached from a hook enters
    // through Attach only if this node is on stage.
    onStage_ = true;
    if (HasSelfUpdate() && !selfTimer_)
        selfTimer_ = Runner::Get().Clock().Add(this, [this](float dt) { SelfUpdate(dt); });
    if (kids_.empty()) return;
    // Iterates over a copy because entry hooks may attach or detach kids. The checks skip kids
    // that have left or that Attach has already entered, and the remaining ones if a hook took
    // this node off the stage.
    std::vector<Ptr<Visual>> kids(kids_.begin(), kids_.end());
    for (auto& k : kids)
        if (k->parent_ == this && !k->onStage_ && onStage_) k->OnEnterStage();
}

void Visual::OnExitStage() {
    // Kids leave first, while this node still counts as on stage, the reverse of the order on
    // entry.
    if (!kids_.empty()) {
        std::vector<Ptr<Visual>> kids(kids_.begin(), kids_.end());
        for (auto& k : kids)
            if (k->parent_ == this && k->onStage_) k->OnExitStage();
    }
    onStage_ = false;
    if (selfTimer_) {
        Runner::Get().Clock().Remove(selfTimer_);
        selfTimer_ = 0;
    }
}

// Clean-up cancels the Every() ticks and the tweens of the whole subtree. Puppet playback and particle
// simulation are not ticks: they resume when the node is attached to the stage again.
void Visual::CleanTree() {
    StopTicks();
    StopTweens();
    for (Visual* k : kids_) k->CleanTree();
}

// ---- time

int Visual::Every(std::function<void(float dt)> fn, float interval) {
    int id = Runner::Get().Clock().Add(this, std::move(fn), interval);
    ticks_.push_back(id);
    return id;
}

void Visual::StopTick(int id) {
    // Accepts only ids from this node's own Every(), so an id of another node or one already
    // stopped does nothing.
    auto it = std::find(ticks_.begin(), ticks_.end(), id);
    if (it == ticks_.end()) return;
    ticks_.erase(it);
    Runner::Get().Clock().Remove(id);
}

void Visual::StopTicks() {
    if (ticks_.empty()) return;
    std::vector<int> ids;
    ids.swap(ticks_);
    for (int id : ids) Runner::Get().Clock().Remove(id);
}

void Visual::Freeze() {
    frozen_ = true;
}

void Visual::Thaw() {
    frozen_ = false;
}

void Visual::StartTween(Tween* t) {
    Runner::Get().Tweens().Start(this, t);
}

void Visual::StopTweens() {
    if (!runs_.empty()) Runner::Get().Tweens().StopAll(this);
}

size_t Visual::TweenCount() const {
    return runs_.size();
}

// ---- components

void Visual::AddComponent(const std::string& name, Visual* node) {
    if (!node) return;
    // Retained before the old entry is released, so that setting the same node again under its
    // name cannot destroy it.
    node->Retain();
    for (auto& c : components_)
        if (c.first == name) {
            c.second->Release();
            c.second = node;
            return;
        }
    components_.emplace_back(name, node);
}

Visual* Visual::Attached(const std::string& name) const {
    for (auto& c : components_)
        if (c.first == name) return c.second;
    return nullptr;
}

// ---- Stage, ColorFill

Stage* Stage::Create() {
    Stage* s = Make<Stage>();
    s->SetExtent(Runner::Get().VisibleSize());
    return s;
}

ColorFill* ColorFill::Create(Rgb c, uint8_t alpha, Extent size) {
    ColorFill* f = Make<ColorFill>();
    f->SetTint(c);
    f->SetAlpha(alpha);
    f->SetExtent(size);
    return f;
}

// ---- InputNode

InputNode::InputNode() {
    SetExtent(Runner::Get().VisibleSize());
}

InputNode::~InputNode() {
    // Normally unregistered on leaving the stage; a node destroyed while registered must not dangle.
    Runner::Get().Touches().Remove(this);
    Runner::Get().Keys().Remove(this);
}

void InputNode::EnableTouch(int priority, bool swallow) {
    // The settings are stored even off stage, where nothing is registered yet; OnEnterStage
    // registers the node with them later.
    touchOn_ = true;
    priority_ = priority;
    swallow_ = swallow;
    if (OnStage()) Runner::Get().Touches().Add(this, priority_, swallow_);
}

void InputNode::DisableTouch() {
    touchOn_ = false;
    Runner::Get().Touches().Remove(this);
}

void InputNode::EnableKeys(bool on) {
    if (on == keysOn_) return;
    keysOn_ = on;
    if (!OnStage()) return;
    if (on)
        Runner::Get().Keys().Add(this);
    else
        Runner::Get().Keys().Remove(this);
}

void InputNode::OnEnterStage() {
    // The base call enters the kids, so kids that take touches register before this node does.
    Visual::OnEnterStage();
    if (touchOn_) Runner::Get().Touches().Add(this, priority_, swallow_);
    if (keysOn_) Runner::Get().Keys().Add(this);
}

void InputNode::OnExitStage() {
    // Taken off the input lists before the base call runs the exit hooks of the kids.
    Runner::Get().Touches().Remove(this);
    Runner::Get().Keys().Remove(this);
    Visual::OnExitStage();
}

}  // namespace gx
