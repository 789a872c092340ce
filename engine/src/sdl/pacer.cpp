#include "gx/sdl.h"

namespace gx::sdl {

int FramePacer::Due(double now) {
    if (!started_) Reset(now);
    if (now < next_) return 0;
    int n = static_cast<int>((now - next_) / step_) + 1;
    if (n > max_) {
        // Too far behind (a stall, a debugger, a suspended laptop): run a few frames and forget the rest.
        next_ = now + step_;
        return max_;
    }
    next_ += n * step_;
    return n;
}

double FramePacer::UntilNext(double now) const {
    if (!started_ || now >= next_) return 0;
    return next_ - now;
}

}  // namespace gx::sdl
