// The scene tree: nodes, stages, colour fills and input nodes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gx/blocks.h"
#include "gx/core.h"

namespace gx {

class Tween;
struct TweenRun;

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Pt Apply(Pt p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const;  // this after o
    Affine Inverse() const;
};

// What a drawing backend needs to know about a node; plain nodes draw nothing.
enum class DrawKind { None, Picture, Caption, Glyphs, Fill, Sparks, Puppet, Control };

class Visual : public Counted {
  public:
    Visual();
    virtual bool Init() { return true; }

    // ---- tree
    // Retains the kid. If this node is on the stage the kid enters at once.
    void Attach(Visual* kid, int z = 0, int tag = -1);
    // Room for n kids, made now: a layer that fills up during play does not grow then.
    void ReserveKids(size_t n) { kids_.reserve(n); }
    // From the parent: leaves the stage, clean-up (ticks and tweens of the subtree) if asked, release.
    void Detach(bool cleanup = true);
    void DetachKid(Visual* kid, bool cleanup = true);
    void DetachAll(bool cleanup = true);
    Visual* KidByTag(int tag) const;                           // first match in child order
    using KidList = std::vector<Visual*, KeptAlloc<Visual*>>;  // in the kept blocks
    const KidList& Kids() const;                               // sorted by (z, order of attaching)
    Visual* Parent() const { return parent_; }
    void Reorder(Visual* kid, int z);
    void SetZ(int z);  // reorders within the parent
    int Z() const { return z_; }
    void SetTag(int t) { tag_ = t; }
    int Tag() const { return tag_; }  // -1 = no tag
    void SetName(const std::string& n) { name_ = n; }
    const std::string& Name() const { return name_; }

    // ---- properties (none of them passes to children)
    void SetPos(Pt p) {
        pos_ = p;
        Moved();
    }
    Pt Pos() const { return pos_; }
    void SetAnchor(Pt a) {
        anchor_ = a;
        Moved();
    }
    Pt Anchor() const { return anchor_; }
    void SetScale(float s) {
        sx_ = sy_ = s;
        Moved();
    }
    void SetScaleX(float s) {
        sx_ = s;
        Moved();
    }
    void SetScaleY(float s) {
        sy_ = s;
        Moved();
    }
    float ScaleX() const { return sx_; }
    float ScaleY() const { return sy_; }
    float Scale() const { return sx_; }
    void SetAngle(float degCw) {
        angle_ = degCw;
        Moved();
    }
    float Angle() const { return angle_; }
    void SetExtent(Extent e) {
        size_ = e;
        Moved();
    }
    Extent Size() const { return size_; }
    void SetShown(bool s);
    bool Shown() const { return shown_; }
    void SetAlpha(uint8_t a) { alpha_ = a; }
    uint8_t Alpha() const { return alpha_; }
    void SetTint(Rgb c) { tint_ = c; }
    Rgb Tint() const { return tint_; }
    // "" = default. The few names there are are kept once for the process: setting one allocates
    // nothing after its first use.
    void SetShader(const std::string& name);
    const std::string& Shader() const { return *shader_; }
    void SetAdditive(bool on) { additive_ = on; }
    bool Additive() const { return additive_; }
    // Horizontal squash used by the 2-D card turn (|cos angle|); 1 = none.
    void SetTurnSquash(float k) {
        squash_ = k;
        Moved();
    }
    float TurnSquash() const { return squash_; }

    // ---- space
    // A plain node's local origin is the bottom-left corner of its box; controls put it on the anchor point.
    virtual Pt ChildOrigin() const { return {0, 0}; }
    // Both are cached: the local matrix until one of this node's own properties changes, the world
    // matrix while this node, every ancestor and the parent itself stay the same.
    const Affine& LocalToParent() const;
    const Affine& LocalToWorld() const;
    Pt ToWorld(Pt local) const;
    Pt ToLocal(Pt world) const;
    Pt WorldPos() const;       // parent's ToWorld(Pos()), or Pos() without a parent
    Box WorldBox() const;      // the content box in world space (axis-aligned hull)
    bool ShownInTree() const;  // this and every ancestor shown

    // ---- stage
    virtual void OnEnterStage();  // overrides call the base version
    virtual void OnExitStage();
    bool OnStage() const { return onStage_; }

    // ---- time
    // Runs fn every frame (or every `interval` seconds) while on the stage and not frozen.
    // A tick added during the tick pass starts on the next frame.
    int Every(std::function<void(float dt)> fn, float interval = 0);
    void StopTick(int id);
    void StopTicks();
    void Freeze();  // own ticks, tweens and built-in playback stop
    void Thaw();
    bool Frozen() const { return frozen_; }
    void StartTween(Tween* t);  // starts on the next frame's advance
    void StopTweens();
    size_t TweenCount() const;

    // ---- scene-file components
    void AddComponent(const std::string& name, Visual* node);
    Visual* Attached(const std::string& name) const;  // e.g. "UI" → the UiRoot
    template <class T>
    T* AttachedAs() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.second)) return t;
        return nullptr;
    }

    // ---- drawing
    virtual DrawKind Kind() const { return DrawKind::None; }
    // Called every frame on stage (not frozen, director not paused) by the built-in self-update
    // (puppets, particles). Plain nodes do nothing.
    virtual void SelfUpdate(float /*dt*/) {}
    virtual bool HasSelfUpdate() const { return false; }

    // The order counter of the last attach/show; the touch router uses it to bring re-shown pop-ups forward.
    uint64_t Recency() const { return recency_; }

  protected:
    ~Visual() override;
    void SortKids();

  private:
    friend class Runner;
    friend class TweenRunner;
    void CleanTree();
    void Moved() { dirty_ = true; }
    // The fields a moving node touches every frame sit next to the object's start (one cache line).
    Visual* parent_ = nullptr;
    Pt pos_;
    bool shown_ = true;
    mutable bool dirty_ = true;
    KidList kids_;
    bool kidsDirty_ = false;
    int z_ = 0;
    int tag_ = -1;
    uint64_t arrival_ = 0;
    uint64_t recency_ = 0;
    std::string name_;
    Pt anchor_;
    float sx_ = 1, sy_ = 1, angle_ = 0, squash_ = 1;
    Extent size_;
    uint8_t alpha_ = 255;
    Rgb tint_;
    bool additive_ = false;
    const std::string* shader_;
    bool onStage_ = false;
    bool frozen_ = false;
    std::vector<int> ticks_;
    std::vector<std::pair<std::string, Visual*>> components_;
    int selfTimer_ = 0;
    std::vector<TweenRun*> runs_;  // this node's live runs in the TweenRunner (stopping them is O(own))
    // The transform caches. dirty_ marks the local matrix stale. The world matrix was made from the
    // local one and from worldParent_'s world matrix as it stood at stamp parentStamp_; every new world
    // matrix takes a fresh stamp from one counter, so an unchanged stamp means an unchanged ancestry.
    mutable Affine local_, world_;
    mutable const Visual* worldParent_ = nullptr;
    mutable uint64_t worldStamp_ = 0, parentStamp_ = 0;
    mutable bool worldStale_ = true;
};

class Stage : public Visual {
  public:
    static Stage* Create();
};

class ColorFill : public Visual {
  public:
    static ColorFill* Create(Rgb c, uint8_t alpha, Extent size);
    DrawKind Kind() const override { return DrawKind::Fill; }
};

struct TouchPoint {
    int id = 0;
    Pt start, prev, now;  // design space
};

class TouchClient {
  public:
    virtual ~TouchClient() = default;
    virtual bool TouchDown(const TouchPoint&) = 0;  // true claims the touch
    virtual void TouchMove(const TouchPoint&) {}
    virtual void TouchUp(const TouchPoint&) {}
    virtual void TouchAbort(const TouchPoint&) {}
    // The node whose recency orders equal-priority handlers (newest first); null = registration order.
    virtual Visual* TouchOwner() { return nullptr; }
};

enum class Key { Back, Menu };

class KeyClient {
  public:
    virtual ~KeyClient() = default;
    virtual void OnBack() {}
    virtual void OnMenu() {}
};

// Base of the game's screen layers: a node with touch and key input; its size is the visible size.
class InputNode : public Visual, public TouchClient, public KeyClient {
  public:
    InputNode();
    // Touch and keys register while the node is on the stage.
    void EnableTouch(int priority = 0, bool swallow = true);
    void DisableTouch();
    bool TouchEnabled() const { return touchOn_; }
    void EnableKeys(bool on);
    bool KeysEnabled() const { return keysOn_; }
    bool TouchDown(const TouchPoint&) override { return false; }
    Visual* TouchOwner() override { return this; }
    void OnEnterStage() override;
    void OnExitStage() override;

  protected:
    ~InputNode() override;

  private:
    bool touchOn_ = false, keysOn_ = false, swallow_ = true;
    int priority_ = 0;
};

}  // namespace gx
