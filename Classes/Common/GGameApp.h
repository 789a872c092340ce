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

  private:
    bool launched = false;
    int usageTimer = 0;
};
