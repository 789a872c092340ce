/*
 * Records a run to a text file, or plays such a file back and compares the game with it. Starting
 * either mode first ends the one that runs, then hangs three hooks on the game: one on seeds, one
 * on the frame's input and one on battle starts. OnFrame does the work of a frame, writing input
 * and hashes while recording, or checking a hash and swapping in the recorded input while
 * replaying. Four cursors walk the loaded lists in file order. Stop takes the hooks off again, so
 * it has to run before the other mode takes over.
 */
#include "GReplay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gx/gx.h>

#include "Bullet/GBaseBullet.h"
#include "Common/Common.h"
#include "Common/GDevSwitches.h"
#include "Layer/GMainLayer.h"
#include "Manager/GBulletManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GBaseObj.h"

namespace {

// A running 64-bit hash: a byte is XORed in, then the sum is multiplied, so the order of the
// values counts as well as the values.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        // Goes from the low byte up by shifting, which gives the same hash on machines of either
        // byte order. A value of -1 goes in as eight 0xff bytes.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (i * 8)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    // Positions to 1/16 of a point: the same run gives the same bits, a different one soon does not.
    void Add(gx::Pt p) {
        // Rounding hides tiny differences: 10.03 gives 160.48 and hashes as 160, the same as 10.0.
        Add(static_cast<int64_t>(std::lround(p.x * 16)));
        Add(static_cast<int64_t>(std::lround(p.y * 16)));
    }
};

// Typed text goes into the file as hex because StartReplay splits lines at white space; a space or
// line break in the text would otherwise cut the entry.
std::string Hex(const std::string& s) {
    std::string out;
    char b[3];
    // The unsigned type matters: a negative char would widen to ffffffe5 instead of e5, and two
    // digits are all the buffer holds.
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// Reverses Hex two digits at a time: "4869" becomes "Hi". A single digit left at the end is
// dropped.
std::string Unhex(const std::string& s) {
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out += static_cast<char>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

}  // namespace

// The hooks capture this object's address, so it is a static that outlives them.
GReplay& GReplay::Get() {
    static GReplay r;
    return r;
}

// The values added here and their order are in effect part of the file format. Changing them makes
// existing recordings part at their first hash unless kVersion goes up too. A manager that Peek
// returns as null adds nothing.
uint64_t GReplay::StateHash() {
    Fnv f;
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    f.Add(sm ? sm->Get_CurMainLayerTag() : -1);
    // The battle's planes and bullets only while the battle screen runs: once it has gone the
    // managers' lists still name its objects (until the next battle resets them), freed with it.
    const bool inBattle = GMainLayer::Current() != nullptr;
    if (GObjManager* om = GSingleton<GObjManager>::Peek(); om && inBattle) {
        f.Add(om->GetEnemyScore());
        f.Add(om->GetDestoryEnemyCnt());
        // The count goes in before the entries, so a plane that appears or goes changes the hash
        // from here on. The list's order counts too.
        f.Add(static_cast<int64_t>(om->GetPlaneList().size()));
        for (GBaseObj* o : om->GetPlaneList()) {
            f.Add(o->GetObjType());
            f.Add(o->GetState());
            f.Add(o->WorldPos());
        }
    }
    if (GBulletManager* bm = GSingleton<GBulletManager>::Peek(); bm && inBattle) {
        f.Add(static_cast<int64_t>(bm->GetBulletList().size()));
        for (GBaseBullet* b : bm->GetBulletList()) {
            f.Add(b->GetIndex());
            f.Add(b->WorldPos());
        }
    }
    // Item stocks are hashed outside battles as well, unlike planes and bullets.
    if (GItemManager* items = GSingleton<GItemManager>::Peek())
        for (int i = 0; i < ITEM_NUM_COUNT; ++i) f.Add(items->GetItemNum(i));
    f.Add(GDevSwitches::Get().hitsTaken);
    return f.h;
}

// Flushing pushes out the earlier unflushed lines too, since they share one stream. If the program
// dies, the file is good up to the last flushed line.
void GReplay::Write(const std::string& line, bool flush) {
    auto* out = static_cast<FILE*>(out_);
    if (!out) return;
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    if (flush) std::fflush(out);
}

bool GReplay::StartRecording(const std::string& path, int stage) {
    // Ends a running recording before the new file is opened, so that the same path can be used
    // again. If opening fails, the mode is already off.
    Stop();
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        gx::Log("######## GReplay cannot write %s !!!!##########", path.c_str());
        return false;
    }
    out_ = out;
    path_ = path;
    mode_ = kRecord;
    // Frames in the file are relative to this count: with base_ at 500, runner frame 512 is
    // written as 12.
    base_ = gx::Runner::Get().FrameCount();
    frame_ = 0;
    // Must stay the first line, as StartReplay looks for the version there and nowhere else.
    Write("skybolt-replay " + std::to_string(kVersion), false);
    Write(std::string("option invulnerable ") + (GDevSwitches::Get().invulnerable ? "1" : "0"), false);
    Write("option stage " + std::to_string(stage), false);
    refusal_.clear();
    // The generator starts from a known seed, so what ran before the recording does not matter.
    long first = static_cast<long>(Common::Now().microseconds);
    srand48(first);
    // Written by hand because the hook is not yet set. StartReplay likewise takes this seed itself
    // and leaves the later ones to its hook.
    Write("seed " + std::to_string(first), true);
    // Passes the seed on unchanged. Seed lines carry no frame, so a replay matches them by order
    // alone.
    Common::SetSeedHook([this](long seed) {
        Write("seed " + std::to_string(seed), false);
        return seed;
    });
    gx::Runner::Get().SetInputFilter(
        [this](uint64_t f, std::vector<gx::InputEvent>& batch) { OnFrame(f, &batch); });
    GDevSwitches::watcher = this;
    return true;
}

// Keeps the reason for Refusal() and returns false so that callers can return it directly. It does
// not change the mode; a caller with a replay running has to call Stop.
bool GReplay::Refuse(const std::string& why) {
    refusal_ = why;
    gx::Log("replay: refused: %s", why.c_str());
    return false;
}

namespace {
std::string StageName(int stage) {
    return stage > 0 ? "--stage " + std::to_string(stage) : "no --stage";
}
}  // namespace

// Reads and checks the whole file before it touches the game. The hooks go on only after the last
// refusal, so a refused file leaves the mode off, as Stop set it.
bool GReplay::StartReplay(const std::string& path, int stage) {
    Stop();
    refusal_.clear();
    std::ifstream in(path);
    if (!in) return Refuse("the file cannot be read");
    events_.clear();
    seeds_.clear();
    hashes_.clear();
    endFrame_ = 0;
    invulnerable_ = false;
    stage_ = 0;
    battles_.clear();
    std::string line;
    int version = 0;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (lineNo == 1) {
            if (word != "skybolt-replay" || !(ls >> version))
                return Refuse("the file is not a recording of the game");
            if (version != kVersion)
                return Refuse("the file was recorded by another version of the game (format " +
                              std::to_string(version) + "; this one plays format " +
                              std::to_string(kVersion) + ")");
            continue;
        }
        // A line that cannot be read is logged and reading goes on. A broken seed line still takes
        // its place in the list, while a battle is stored only if its four numbers were read.
        bool ok = true;
        if (word == "option") {
            std::string name;
            int v = 0;
            ok = static_cast<bool>(ls >> name >> v);
            if (name == "invulnerable") invulnerable_ = v != 0;
            if (name == "stage") stage_ = v;
        } else if (word == "seed") {
            long s = 0;
            ok = static_cast<bool>(ls >> s);
            seeds_.push_back(s);
        } else if (word == "touch") {
            // Zeroed first, because OnFrame copies the fields of every kind, including those this
            // line does not give.
            Event e{};
            e.kind = 0;
            ok = static_cast<bool>(ls >> e.frame >> e.phase >> e.id >> e.x >> e.y);
            events_.push_back(e);
        } else if (word == "key") {
            Event e{};
            e.kind = 1;
            ok = static_cast<bool>(ls >> e.frame >> e.key);
            events_.push_back(e);
        } else if (word == "text") {
            Event e{};
            e.kind = 2;
            std::string hex;
            ok = static_cast<bool>(ls >> e.frame >> hex);
            e.text = Unhex(hex);
            events_.push_back(e);
        } else if (word == "hash") {
            int fr = 0;
            std::string hex;
            ok = static_cast<bool>(ls >> fr >> hex);
            // Read as a word and then converted, as the stream would take the digits as decimal.
            hashes_.emplace_back(fr, std::strtoull(hex.c_str(), nullptr, 16));
        } else if (word == "battle") {
            Battle b{};
            ok = static_cast<bool>(ls >> b.frame >> b.stage >> b.mode >> b.plane);
            if (ok) battles_.push_back(b);
        } else if (word == "end") {
            ok = static_cast<bool>(ls >> endFrame_);
        } else if (!word.empty()) {
            ok = false;
        }
        if (!ok)
            gx::Log("######## GReplay %s line %d not understood: %s !!!!##########", path.c_str(), lineNo,
                    line.c_str());
    }
    if (version != kVersion) return Refuse("the file is empty");
    // Compared once the file is read, as the option line sets stage_. Both directions count: a
    // recording with stage 12 is refused in a run with none, and the other way round.
    if (stage_ != stage)
        return Refuse("the recording was made with " + StageName(stage_) + ", this run has " +
                      StageName(stage));
    // A recording that was cut off has no "end" line; the frame of its last hash stands in for it.
    if (endFrame_ == 0 && !hashes_.empty()) endFrame_ = hashes_.back().first;
    path_ = path;
    mode_ = kReplay;
    base_ = gx::Runner::Get().FrameCount();
    frame_ = 0;
    nextEvent_ = nextSeed_ = nextHash_ = nextBattle_ = 0;
    checks_ = partedAt_ = 0;
    reachedEnd_ = false;
    GDevSwitches::Get().invulnerable = invulnerable_;
    // Uses up the seed that StartRecording wrote itself, so the hook begins with the second one.
    if (nextSeed_ < seeds_.size()) srand48(seeds_[nextSeed_++]);
    Common::SetSeedHook([this](long seed) {
        if (nextSeed_ < seeds_.size()) return seeds_[nextSeed_++];
        gx::Log("replay: the game drew more seeds than were recorded");
        return seed;
    });
    gx::Runner::Get().SetInputFilter(
        [this](uint64_t f, std::vector<gx::InputEvent>& batch) { OnFrame(f, &batch); });
    GDevSwitches::watcher = this;
    return true;
}

void GReplay::BattleStarts(int stage, int mode, int plane) {
    if (mode_ == kRecord) {
        Write("battle " + std::to_string(frame_) + " " + std::to_string(stage) + " " + std::to_string(mode) +
                  " " + std::to_string(plane),
              true);
        return;
    }
    if (mode_ != kReplay) return;
    if (nextBattle_ >= battles_.size()) return;  // the hashes tell a run that goes on otherwise
    // Battles are paired by order; the recorded frame is not compared.
    const Battle& b = battles_[nextBattle_++];
    std::string differs;
    // Gathers every difference into one message, such as "plane 3 where the recording has 1".
    auto compare = [&differs](const char* what, int recorded, int now) {
        if (recorded == now) return;
        differs += differs.empty() ? "" : ", ";
        differs += std::string(what) + " " + std::to_string(now) + " where the recording has " +
                   std::to_string(recorded);
    };
    compare("stage", b.stage, stage);
    compare("mode", b.mode, mode);
    compare("plane", b.plane, plane);
    if (differs.empty()) return;
    // The reason is set before Stop, which leaves refusal_ alone, so it can still be asked for
    // afterwards.
    Refuse("the battle at frame " + std::to_string(frame_) + " differs from the recording's: " + differs);
    Stop();
}

// Can be called in any mode; when off, it has nothing to close or unhook.
void GReplay::Stop() {
    if (mode_ == kRecord) {
        // Has to come before fclose, and while frame_ still holds the last frame recorded.
        Write("end " + std::to_string(frame_), true);
        std::fclose(static_cast<FILE*>(out_));
        out_ = nullptr;
    }
    if (mode_ != kOff) {
        Common::SetSeedHook(nullptr);
        gx::Runner::Get().SetInputFilter(nullptr);
    }
    if (GDevSwitches::watcher == this) GDevSwitches::watcher = nullptr;
    mode_ = kOff;
}

// The batch comes as void* so that the header needs no gx types.
void GReplay::OnFrame(uint64_t runnerFrame, void* p) {
    auto& batch = *static_cast<std::vector<gx::InputEvent>*>(p);
    frame_ = static_cast<int>(runnerFrame - base_);
    if (mode_ == kRecord) {
        // The hash is taken before this frame's input is handed on, the same point at which a
        // replay checks it. Frame 0 is left out, so the first is at 300.
        if (frame_ > 0 && frame_ % kHashEvery == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "hash %d %016" PRIx64, frame_, StateHash());
            Write(line, true);
        }
        char line[96];
        for (const gx::InputEvent& e : batch) {
            if (e.kind == 0) {
                // Nine significant digits bring back exactly the same float.
                std::snprintf(line, sizeof line, "touch %d %d %d %.9g %.9g", frame_, e.phase, e.id, e.p.x,
                              e.p.y);
                Write(line, false);
            } else if (e.kind == 1) {
                Write("key " + std::to_string(frame_) + " " + std::to_string(e.key == gx::Key::Menu ? 1 : 0),
                      false);
            } else {
                Write("text " + std::to_string(frame_) + " " + Hex(e.text), false);
            }
        }
        return;
    }
    if (mode_ != kReplay) return;
    batch.clear();  // live input does not count in a replay
    // Drops hashes of frames already past. After the first mismatch no more are compared, as the
    // later ones would differ too, but the replay goes on.
    while (nextHash_ < hashes_.size() && hashes_[nextHash_].first <= frame_) {
        if (hashes_[nextHash_].first == frame_ && partedAt_ == 0) {
            if (StateHash() == hashes_[nextHash_].second) {
                ++checks_;
            } else {
                partedAt_ = frame_;
                gx::Log(
                    "replay: parted from the recording at frame %d (state hash differs; %d earlier checks "
                    "matched)",
                    frame_, checks_);
            }
        }
        ++nextHash_;
    }
    // Feeds this frame's events in file order. Those of an earlier frame are dropped rather than
    // played late.
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame_) {
        const Event& e = events_[nextEvent_++];
        if (e.frame < frame_) continue;
        gx::InputEvent in{};
        in.kind = e.kind;
        in.phase = e.phase;
        in.id = e.id;
        in.p = gx::Pt(e.x, e.y);
        in.key = e.key == 1 ? gx::Key::Menu : gx::Key::Back;
        in.text = e.text;
        batch.push_back(in);
    }
    // Reported once. The mode stays on, so live input is still discarded until Stop.
    if (!reachedEnd_ && frame_ >= endFrame_) {
        reachedEnd_ = true;
        gx::Log("replay: reached the recording's end at frame %d; %d hash checks matched%s", frame_, checks_,
                partedAt_ ? " before it parted" : "");
    }
}
