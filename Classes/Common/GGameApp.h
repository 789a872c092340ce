// The application object: launch, background and foreground.
#pragma once

#include <string>
#include <vector>

#include "gx/runner.h"

class GGameApp : public gx::AppHooks {
  public:
    static GGameApp& Get();

    // Design size, frame rate, search paths, usage reports, then the start screen.
    void OnLaunched() override;
    // Stops the frame loop, pauses the director and the audio, writes the deferred records.
    void OnBackground() override;
    void OnForeground() override;

    // The twelve asset search paths, in order.
    static const std::vector<std::string>& SearchPaths();
    bool Launched() const { return launched; }

    // Twice a second: a save that could not be written is tried again (every ten seconds), and what the
    // save store has to tell the player is shown once, on the first screen there is.
    void WatchSave();
    // The text shown for a notice of the save store (UTF-8), empty for none.
    static std::string SaveNoticeText(int notice);

  private:
    bool launched = false;
    int usageTimer = 0;
    int saveTimer = 0;
    int retryTicks = 0;
    int pendingNotice = 0;
};
