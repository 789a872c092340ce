/*
 * Works out how many fixed steps are due at a clock reading, and runs them for one drawn frame
 * while the runner is looping and not finished.
 */
#include "gx/pacer.h"

#include <chrono>

#include "gx/runner.h"

namespace gx {

int FramePacer::Due(double now) {
    if (!started_) Reset(now);
    if (now < next_ - early_) return 0;
    double lag = now - next_ + early_;  // >= 0
    // With step_ 10, early_ 1 and max_ 3, being 25 past next_ gives 26 / 10 + 1 = 3 steps; 45 past
    // gives 5, so 3 run and 25 is dropped.
    int n = static_cast<int>(lag / step_) + 1;
    if (n > max_) {
        // Too far behind: run the most allowed now and forget the rest of the lag.
        dropped_ += (now - next_) - (max_ - 1) * step_;
        next_ = now + step_;
        return max_;
    }
    next_ += n * step_;
    return n;
}

double FramePacer::UntilNext(double now) const {
    if (!started_ || now >= next_ - early_) return 0;
    return next_ - early_ - now;
}

double FramePacer::MonotonicNow() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

int RunDrawnFrame(FramePacer& pacer, double now) {
    Runner& run = Runner::Get();
    if (!run.Looping() || run.Finished()) {
        pacer.Stop();
        run.Redraw();
        return 0;
    }
    int due = pacer.Due(now), done = 0;
    for (; done < due && run.Looping() && !run.Finished(); ++done) run.Frame(pacer.Step(), done + 1 == due);
    // A run cut short never reached the step flagged as last, so it redraws here.
    if (done == 0 || done < due) run.Redraw();
    return done;
}

}  // namespace gx
