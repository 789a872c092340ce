// Recording and replaying a run: the seeds the game draws and the input of every frame, in a
// versioned text file, with a hash of the game's state every 300 frames (bullets, planes, score,
// stocks). A replay feeds the recorded seeds and input back instead of the live ones and checks each
// hash; the first check that differs is named ("parted at frame N").
//
//   skybolt-replay 2
//   option invulnerable 1
//   option stage <n>              the --stage the run was made with (0: none)
//   seed <n>                      the first seed, drawn as the recording starts
//   seed <n>                      each seed Common::SetSrand drew, in order
//   touch <frame> <phase> <id> <x> <y>
//   key <frame> <0 back | 1 menu>
//   text <frame> <hex bytes>
//   hash <frame> <16 hex digits>
//   battle <frame> <stage> <mode> <plane>   each battle as it starts
//   end <frame>
// Frames count from the start of the recording (the first frame is 1). A replay is refused, with a
// line that names what differs, when its --stage is not the recording's, and stopped the same way when
// a battle starts with another stage, mode or plane than the recorded one (another save, say).
// Recordings of another format version are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/GDevSwitches.h"

class GReplay : private GBattleWatcher {
  public:
    static constexpr int kVersion = 2;
    static constexpr int kHashEvery = 300;
    static GReplay& Get();

    // The state of the game now, as one number.
    static uint64_t StateHash();

    // Recording: from now on every seed and every frame's input is written to `path` (flushed at each
    // hash line). False when the file cannot be written.
    // `stage` is the run's --stage (0: none).
    bool StartRecording(const std::string& path, int stage = 0);
    // Replaying: the file's seeds and input replace the live ones (live input is dropped). False, with
    // a log line, for a missing file, an unknown version or another --stage than the recording's
    // (Refusal() says why).
    bool StartReplay(const std::string& path, int stage = 0);
    // A battle starts (the battle screen tells the installed watcher): recorded, or in a replay
    // compared with the recorded battle; one that differs stops the replay (Refusal() names what differs).
    void BattleStarts(int stage, int mode, int plane) override;
    // Ends either (writes the "end" line of a recording).
    void Stop();

    bool Recording() const { return mode_ == kRecord; }
    bool Replaying() const { return mode_ == kReplay; }
    // Replay results so far.
    int Checks() const { return checks_; }           // hash checks that matched
    int PartedAt() const { return partedAt_; }       // first frame whose hash differs; 0 while none
    bool ReachedEnd() const { return reachedEnd_; }  // the recording's last frame was played
    // Why the last replay was refused or stopped ("" while it was not).
    const std::string& Refusal() const { return refusal_; }
    int Frame() const { return frame_; }
    int EndFrame() const { return endFrame_; }
    // Options stored in the recording (invulnerable) and applied again by the replay.
    bool RecordedInvulnerable() const { return invulnerable_; }

  private:
    enum Mode { kOff, kRecord, kReplay };
    void OnFrame(uint64_t runnerFrame, void* batch);
    void Write(const std::string& line, bool flush);
    bool Refuse(const std::string& why);

    Mode mode_ = kOff;
    std::string path_;
    void* out_ = nullptr;  // FILE*
    uint64_t base_ = 0;
    int frame_ = 0;
    // Replay data.
    struct Event {
        int frame;
        int kind;  // 0 touch, 1 key, 2 text
        int phase, id;
        float x, y;
        int key;
        std::string text;
    };
    std::vector<Event> events_;
    size_t nextEvent_ = 0;
    std::vector<long> seeds_;
    size_t nextSeed_ = 0;
    std::vector<std::pair<int, uint64_t>> hashes_;
    size_t nextHash_ = 0;
    int endFrame_ = 0;
    int checks_ = 0;
    int partedAt_ = 0;
    bool reachedEnd_ = false;
    bool invulnerable_ = false;
    int stage_ = 0;  // the recording's --stage
    struct Battle {
        int frame, stage, mode, plane;
    };
    std::vector<Battle> battles_;
    size_t nextBattle_ = 0;
    std::string refusal_;
};
