// The headless test rig: drive frames and input deterministically, read what the game did.
#pragma once

#include <string>
#include <vector>

#include "gx/data.h"
#include "gx/runner.h"
#include "gx/sound.h"
#include "gx/ui.h"

namespace gx {

struct RigOptions {
    std::string assetRoot;                 // a folder; Assets::PutVirtual works on top of it
    std::vector<std::string> searchPaths;  // usually the game's twelve
    bool captureLog = true;
};

class TestRig {
  public:
    // Resets the director, installs a RecordingSound and an in-memory Prefs.
    explicit TestRig(RigOptions opts = {});
    ~TestRig();
    void Launch(AppHooks& app);  // OnLaunched; no frame runs yet
    void Step(
        int frames = 1);  // Frame(1/60) n times; no-op once finished or in the background (as the hosts)
    void StepSeconds(double s);  // round(s × 60) frames
    void Down(Pt p, int id = 0);
    void Move(Pt p, int id = 0);
    void Up(Pt p, int id = 0);
    void Abort(int id = 0);
    void Tap(Pt p, int id = 0);  // down and up, delivered in the next Step
    void Back();
    void Menu();
    void Type(const std::string& utf8);  // into the focused entry field
    void Background();                   // hooks + Pause + StopLoop, as the desktop host does
    void Foreground();
    // A control by its name path from the current stage ("layer_cover/middle/leftPage"); each part is
    // found below the previous one (depth-first), the first part anywhere in the stage.
    Control* FindControl(const std::string& path) const;
    bool TapControl(const std::string& path);  // tap at the control's world position; false if absent
    const std::vector<std::string>& Logs() const { return logs_; }
    bool Logged(const std::string& needle) const;  // any line contains it
    void ClearLogs() { logs_.clear(); }
    RecordingSound& Audio();
    Prefs& Store() { return Prefs::Get(); }
    Stage* Current() const { return Runner::Get().Current(); }
    bool Finished() const { return Runner::Get().Finished(); }
    // Node tree as text, one node per line (kind, name, tag, z, pos, shown), for debugging and tests.
    std::string Dump() const;

  private:
    std::vector<std::string> logs_;
    Pt last_;
};

}  // namespace gx
