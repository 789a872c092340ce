// The autoplay pilot: plays the game through the same input a player gives — touches queued on the
// director (down, drags, up), never by moving the plane itself. It walks the menus (start screen,
// cover, level select, endless and challenge screens, results), closes pop-ups, and in a battle keeps
// one finger down and drags the plane away from bullets, under enemies and over gems and level-ups,
// tapping the bomb when a hit is about to land.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gx/gx.h>

// What one battle came to, as the pilot saw it.
struct GPilotBattle {
    int mode = 0;   // eGameMode
    int stage = 0;  // normal stage 1 … 45 (0 in the other modes)
    bool cleared = false;
    int hits = 0;  // hits on the player plane
    int64_t score = 0;
    int grade = 0;   // 1 … 5 on the results screen, 0 without one
    int frames = 0;  // battle frames
    int maps = 0;    // stage maps played through (endless and challenge chain several)
    // The bosses met: how many, the bullets they fired, how many reached their second phase.
    int bosses = 0;
    int bossShots = 0;
    int bossesTransformed = 0;
};

// Something for each bullet of a frame, found by the bullet's address: an open-addressed table rebuilt
// every frame, which allocates only while it grows.
template <class V>
class GPilotByBullet {
  public:
    // Empties the table, with room for `most` entries.
    void Clear(size_t most) {
        size_t cap = 16;
        while (cap < 2 * most) cap *= 2;
        if (cap > slots_.size()) {
            slots_.assign(cap, Slot{});
            mask_ = cap - 1;
        } else {
            for (Slot& s : slots_) s.key = nullptr;
        }
    }
    void Put(const void* key, const V& value) {
        size_t i = Home(key);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask_;
        slots_[i] = Slot{key, value};
    }
    const V* Find(const void* key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (!slots_[i].key) return nullptr;
        }
    }
    void Swap(GPilotByBullet& o) {
        slots_.swap(o.slots_);
        std::swap(mask_, o.mask_);
    }

  private:
    struct Slot {
        const void* key = nullptr;
        V value{};
    };
    size_t Home(const void* key) const {
        // Bullets are 64-byte aligned: the low bits say nothing.
        const uint64_t h =
            (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 6) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask_;
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

class GAutoPilot {
  public:
    struct Options {
        int coverMode = 0;      // the cover's mode button the pilot taps: 0 normal, 1 endless, 2 challenge
        int battles = -1;       // battles to play before it stops (-1: without end)
        bool useProps = true;   // the bomb (else the support planes) when a hit is about to land
        bool takeGifts = true;  // accept the free gift before a battle
        // Sharp: sees every bullet where it is and where it will be, reacts in a frame, aims exactly.
        // Novice: a new player's hand and eyes (GAutoPilot.cpp, "the novice"): reacts to what it saw a
        // human reaction time ago, judges no further ahead than that, misses its aim by a finger's
        // spread, drags no faster than a finger does and keeps its bombs for the last shield.
        enum class Skill { Sharp, Novice } skill = Skill::Sharp;
        unsigned seed = 1;  // the novice's hand (its aim errors); the same seed, the same hand
    };
    static GAutoPilot& Get();

    // Starts (or restarts) the pilot on the director's clock; it acts on every frame from the next one.
    void Start(const Options& o);
    void Stop();
    bool Running() const { return timer_ != 0; }
    // The battles finished so far, and a call-back after each one.
    const std::vector<GPilotBattle>& Battles() const { return battles_; }
    // The battle in progress (while one runs).
    const GPilotBattle& Current() const { return cur_; }
    bool InBattle() const { return inBattle_; }
    std::function<void(const GPilotBattle&)> onBattleEnd;
    // Called once the pilot has played its number of battles (after the results screen showed).
    std::function<void()> onDone;
    // One line for logs and reports: "battle mode 0 stage 3 cleared 1 hits 2 score 1234 grade 2 frames 5000
    // maps 1 bosses 1 shots 240 transformed 1".
    static std::string Describe(const GPilotBattle& b);

  private:
    void Step();
    void Screen(int tag);
    void Battle();
    bool ClosePrompt();
    bool TapGuide();
    void Tap(gx::Pt p);
    bool TapPath(const std::string& path);
    void FingerTo(gx::Pt at);
    void FingerUp();
    void WatchBosses();
    void EndBattle(bool cleared);
    void Report();

    Options opts_;
    int timer_ = 0;
    int lastTag_ = -1;
    int framesOnScreen_ = 0;
    std::vector<GPilotBattle> battles_;
    // The battle in progress.
    bool inBattle_ = false;
    GPilotBattle cur_;
    bool wasCleared_ = false;
    // The finger.
    bool fingerDown_ = false;
    gx::Pt finger_, fingerStart_;
    int downWait_ = 0;
    int cooldown_ = 0;      // frames until the next menu tap
    int bombCooldown_ = 0;  // frames until the next bomb
    bool done_ = false;
    bool reportPending_ = false;
    bool typedName_ = false;
    std::string lastMap_;
    bool trace_ = false;  // SKYBOLT_PILOT_TRACE: a line of the pilot's view every 30 battle frames
    // Enemy bullet positions of the previous frame (for their velocity) and of this one.
    GPilotByBullet<gx::Pt> prev_, now_;
    // The enemy bullets near the plane this frame.
    struct Threat {
        gx::Pt at, vel;
    };
    std::vector<Threat> threats_;
    // Where those bullets will be at the frames a ring of moves is judged by.
    std::vector<gx::Pt> ahead_;
    // The novice: what it saw on each of the last frames (the bullets near it, with their motion), its
    // aim error of the moment and its generator.
    struct Sight {
        gx::Pt at, vel;
    };
    std::deque<std::vector<Sight>> seen_;
    std::vector<Sight> spareSight_;  // the oldest sight's buffer, for the next one
    gx::Pt aimError_{0, 0};
    int aimErrorAge_ = 0;
    std::mt19937 hand_{1};
    // The bosses of this battle (a boss is counted transformed once), and their bullets of the
    // previous frame, sorted (a bullet is counted fired on the first frame it is seen).
    std::vector<const void*> bossesSeen_, bossesTransformed_;
    GPilotByBullet<bool> bossBullets_, bossBulletsNow_;
};
