// Skeletal animations ("puppets"): bones that draw sheet cells, clips with keyframes, events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gx/draw.h"

namespace gx {

struct PuppetKey {
    int f = 0;
    std::optional<std::string> cell;
    std::optional<Pt> pos, scale;
    std::optional<float> rot;
    std::optional<int> alpha;
    std::optional<bool> shown;
    std::optional<Rgb> tint;
};
struct PuppetTrack {
    std::string bone;
    std::vector<PuppetKey> keys;  // sorted by f
};
struct PuppetCue {
    int f = 0;
    std::string name;
};
struct PuppetClip {
    std::string name;
    int frames = 1;
    bool loop = true;
    std::vector<PuppetTrack> tracks;
    std::vector<PuppetCue> cues;
};
struct PuppetBone {
    std::string name, parent, cell;
    int z = 0;
    Pt pos;
    Pt scale{1, 1};
    float rot = 0;
};
struct PuppetData {
    std::string name;
    std::vector<PuppetBone> bones;
    std::vector<PuppetClip> clips;
    // Parses the JSON format; null with a log line when the bytes are unusable.
    static std::shared_ptr<const PuppetData> Parse(const std::string& name, const std::string& bytes);
};

class PuppetStore {
  public:
    static bool AddFile(const std::string& exportJson);  // under the file stem; no-op if present
    static void Put(const std::string& name, std::shared_ptr<const PuppetData> data);
    static std::shared_ptr<const PuppetData> Find(const std::string& name);
    static bool Has(const std::string& name);
    static void Purge();  // live puppets keep their data
};

enum class ClipEvent { Begin, End, LoopEnd };

// Playback (deterministic): the head advances dt × 60 frames. Begin fires on the first advance after a
// play. A cue at frame f fires when the head passes f (prev <= f < head). At the end of a clip of N
// frames a looping clip fires LoopEnd and wraps; otherwise End fires once and the last frame holds.
// Events are queued during the advance and delivered after it; handlers may play, stop, hide or detach.
// Hidden puppets advance; frozen ones do not.
class Puppet : public Visual {
  public:
    static Puppet* Create(const std::string& name);  // null when no data
    bool InitWith(const std::string& name);          // for subclasses
    void PlayIndex(int clip, bool loop = true);
    bool PlayNamed(const std::string& clip, bool loop = true);
    void JumpToFrame(int frame);  // clamped to the clip; playing goes on from there (no cues in between)
    void StopClip();
    bool Playing() const { return playing_; }
    int ClipIndex() const { return clip_; }
    const std::string& ClipName() const;
    int ClipCount() const;
    int ClipFrames(int clip) const;
    float Head() const { return static_cast<float>(head_); }
    using ClipFn = std::function<void(Puppet&, ClipEvent, const std::string& clip)>;
    using CueFn = std::function<void(Puppet&, const std::string& cue, int frame)>;
    void OnClip(ClipFn fn) { onClip_ = std::move(fn); }  // one slot each; setting again replaces
    void OnCue(CueFn fn) { onCue_ = std::move(fn); }
    Visual* Bone(const std::string& name) const;  // optional
    const PuppetData* Data() const { return data_.get(); }

    // Current pose of each bone, for drawing (local to the puppet node).
    struct Pose {
        const Cell* cell = nullptr;
        Pt pos, scale{1, 1};
        float rot = 0;
        uint8_t alpha = 255;
        bool shown = true;
        Rgb tint;
        int z = 0;
    };
    std::vector<Pose> CurrentPose() const;
    // The same into the caller's buffers (kept between frames, so a drawn frame allocates nothing).
    void PoseInto(std::vector<Pose>& out, std::vector<Pose>& scratch) const;

    DrawKind Kind() const override { return DrawKind::Puppet; }
    void SelfUpdate(float dt) override;
    bool HasSelfUpdate() const override { return true; }

  protected:
    std::shared_ptr<const PuppetData> data_;
    int clip_ = -1;
    bool playing_ = false, loop_ = true, begun_ = false;
    double head_ = 0;  // in frames
    ClipFn onClip_;
    CueFn onCue_;

  private:
    uint64_t playGen_ = 0;  // a play or stop from a handler drops the rest of that advance's events
};

}  // namespace gx
