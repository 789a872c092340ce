// Frame pacing: the game's fixed steps (60 a second) driven by a monotonic clock, whatever the screen's
// refresh rate. Each drawn frame asks how many steps are due: 0, 1 or a few.
#pragma once

namespace gx {

class FramePacer {
  public:
    static constexpr double kStep = 1.0 / 60;  // seconds of game time per step
    // At most this many steps for one drawn frame; a longer lag (a stall, a debugger, a suspended
    // device) is dropped, so the game never races through a burst of frames.
    static constexpr int kMaxCatchUp = 4;
    // A step may start up to this fraction of a step early (2.8 ms). Display callbacks jitter by a
    // millisecond or so around their refresh; without this a 60 Hz screen would get 0 steps on an early
    // frame and 2 on the next. A sixth keeps the cadence of 90 Hz (steps at 2 frames of 3) and 120 Hz
    // (every other frame) steady under that jitter too. The long-run rate stays one step per kStep.
    static constexpr double kEarlyFraction = 1.0 / 6;

    explicit FramePacer(double step = kStep, int maxCatchUp = kMaxCatchUp)
        : step_(step), early_(step * kEarlyFraction), max_(maxCatchUp) {}

    // The first step is due at `now` (also after a return from the background).
    void Reset(double now) {
        next_ = now;
        started_ = true;
    }
    // The clock stops (the loop stopped for the background); the next Due starts it again.
    void Stop() { started_ = false; }
    // Steps to run now (0..maxCatchUp). The first call starts the clock.
    int Due(double now);
    // Seconds until the next step is due (0 if one is due now).
    double UntilNext(double now) const;
    double Step() const { return step_; }
    // Game time given up after stalls, in seconds, since construction.
    double DroppedSeconds() const { return dropped_; }

    // Seconds of a monotonic clock (never set by the user, never going back).
    static double MonotonicNow();

  private:
    double step_, early_;
    int max_;
    double next_ = 0, dropped_ = 0;
    bool started_ = false;
};

// One drawn frame of a host's render loop: runs the steps that are due on the Runner, draws only the
// last of them, or draws the stage as it stands when none is due (a 120 Hz screen, every other frame),
// so every call leaves a drawn picture. While the loop is stopped nothing steps and the pacer stops, so
// a return from the background starts afresh instead of catching up. Returns the steps run.
int RunDrawnFrame(FramePacer& pacer, double now);

}  // namespace gx
