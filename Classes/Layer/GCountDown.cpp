/*
 * Counts down by comparing clock readings, so the result does not depend on how regularly ticks
 * arrive. InitData sets the period, the remaining seconds and the first reading, and nothing is
 * counted until it has succeeded. Each later tick in a new second subtracts the elapsed time,
 * refills after a period and passes the text on.
 */
#include "Layer/GCountDown.h"

#include <algorithm>
#include <cstdio>

#include "Common/Common.h"
#include "gx/core.h"

GCountDown* GCountDown::Create() {
    return gx::Make<GCountDown>();
}

bool GCountDown::Init() {
    Every([this](float) { Tick(); });
    return true;
}

GCountDown::~GCountDown() {
    StopTicks();
}

bool GCountDown::InitData(int64_t newPeriod, int64_t newRemaining, int64_t now) {
    text.clear();
    if (newPeriod <= 0) {
        gx::Log("######## GCountDown::InitData period %lld error !!!!##########",
                static_cast<long long>(newPeriod));
        running = false;
        return false;
    }
    period = newPeriod;
    remaining = newRemaining;
    lastTime = now;
    running = true;
    return true;
}

std::string GCountDown::Format(int64_t seconds, bool hours, bool minutes) {
    // While Tick is still catching up, the remaining time can be below zero; it is then shown as
    // zero.
    seconds = std::max<int64_t>(seconds, 0);
    auto two = [](int64_t v) {
        char buf[24];
        std::snprintf(buf, sizeof buf, v < 10 ? "0%lld" : "%lld", static_cast<long long>(v));
        return std::string(buf);
    };
    const int64_t h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    if (hours && minutes) return two(h) + ":" + two(m) + ":" + two(s);
    if (minutes) return two(m) + ":" + two(s);  // the hours are dropped, not folded into the minutes
    return two(s);
}

std::string GCountDown::GetCountDownByString(int64_t seconds) const {
    return Format(seconds, showHours, showMinutes);
}

void GCountDown::Tick() {
    if (!running) return;
    const int64_t now = Common::GetCurTimeBySecond();
    if (now < lastTime) {  // the clock went back: start counting again from here
        lastTime = now;
        return;
    }
    if (now == lastTime) return;
    remaining -= now - lastTime;
    lastTime = now;
    // Zero itself is still shown: with a period of 300, the second after 0 gives -1, which becomes
    // 299 before the text is made.
    if (remaining < 0) {  // one period per second, so a long absence catches up step by step
        remaining += period;
        if (periodListener) periodListener();
    }
    text = GetCountDownByString(remaining);
    if (textListener) textListener(text);
}
