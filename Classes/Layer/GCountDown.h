// A wall-clock countdown node: counts a number of seconds down against the device clock, hands the
// formatted text to a listener every second and calls another listener each time a period runs out
// (the stamina refill timer of the level select).
//
// A clock set back only re-bases the last reading: the countdown goes on from where it was instead
// of waiting until the clock has caught up again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gx/node.h"

class GCountDown : public gx::Visual {
  public:
    static GCountDown* Create();
    bool Init() override;

    // period must be above 0 (seconds); otherwise the countdown stays stopped.
    bool InitData(int64_t period, int64_t remaining, int64_t now);
    void SetStringType(bool hours, bool minutes) {
        showHours = hours;
        showMinutes = minutes;
    }
    void AddCallBackListener(std::function<void(const std::string&)> fn) { textListener = std::move(fn); }
    void AddUpdataListener(std::function<void()> fn) { periodListener = std::move(fn); }
    void Stop() { running = false; }

    std::string GetCountDownByString(int64_t seconds) const;
    std::string GetCurCountDownByString() const { return GetCountDownByString(remaining); }
    static std::string Format(int64_t seconds, bool hours, bool minutes);

    void Tick();

    int64_t GetPeriod() const { return period; }
    int64_t GetRemaining() const { return remaining; }
    int64_t GetLastTime() const { return lastTime; }
    bool IsRunning() const { return running; }
    const std::string& GetText() const { return text; }

  protected:
    ~GCountDown() override;

  private:
    int64_t period = 0;
    int64_t remaining = 0;
    int64_t lastTime = 0;
    std::string text;
    bool showHours = true, showMinutes = true;
    bool running = false;
    std::function<void(const std::string&)> textListener;
    std::function<void()> periodListener;
};
