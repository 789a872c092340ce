// Shared helpers: the clock and calendar, random seeding, GBK/UTF-8 text, angles, mirror points,
// Bezier sampling and the bullet highlight shader.
//
// Wall-clock time reaches the game only through Common::Now(); tests replace it with SetClock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "Common/GSingleton.h"
#include "gx/core.h"

namespace gx {
class Visual;
}

enum eAngleType {
    eAngleTypeFromRight = 0,  // clockwise from +x
    eAngleTypeFromUp = 1,     // clockwise from +y
};

struct GClockValue {
    int64_t seconds = 0;       // Unix seconds
    int64_t microseconds = 0;  // 0 … 999999
};

// The clock since boot, which the user cannot set: the boot it belongs to and the seconds since then
// (sleep included). An empty id means unknown (no such clock here).
struct GBootClock {
    std::string id;
    int64_t seconds = 0;
};

class Common {
  public:
    static constexpr int kTeardownOrder = eTeardownCommon;
    virtual ~Common() = default;

    // ---- the one clock
    static GClockValue Now();
    // Replace the clock (tests); an empty function restores the system clock.
    static void SetClock(std::function<GClockValue()> clock);
    // Convenience for tests: a fixed clock at the given time, and moving it.
    static void SetFixedClock(int64_t unixSeconds, int64_t micros = 0);
    static void AdvanceFixedClock(double seconds);
    static void UseSystemClock();
    // The clock since boot. While a test clock replaces the wall clock, the boot clock is unknown unless
    // a test sets one too; an empty function restores the system's.
    static GBootClock BootNow();
    static void SetBootClock(std::function<GBootClock()> clock);

    // ---- time and calendar
    // seconds × 1000 + microseconds / 1000, truncated to 32 bits (wraps; only differences matter).
    static int32_t GetMillisecondNow();
    static int64_t GetCurTimeBySecond();
    static bool IsInTheSameDay(int64_t t1, int64_t t2);
    // t2 is the calendar day after t1 (local time).
    static bool BeContinuousLanding(int64_t t1, int64_t t2);
    static bool LocalCalendar(int64_t t, std::tm& out);

    // ---- randomness: seeds lrand48's generator with the current microseconds
    static void SetSrand();
    // Sees every seed SetSrand draws and returns the one to use (recording and replaying runs).
    static void SetSeedHook(std::function<long(long)> hook);

    // ---- text
    // GBK → UTF-8 and UTF-8 → GB2312, all or nothing: "" when any byte or character does not convert.
    static std::string a2u(const std::string& gbk);
    static std::string u2a(const std::string& utf8);
    // The same conversions from the game's own GBK table, used where the C library has no GBK
    // converter; bytes that do not convert become U+FFFD (a2u) or '?' (u2a).
    static std::string a2uBuiltIn(const std::string& gbk);
    static std::string u2aBuiltIn(const std::string& utf8);
    // Whether the C library converts GBK itself (not on Android, nor in a C library without its
    // converter modules); without it every conversion goes through the built-in table.
    static bool SystemGbkConverter();
    // Converts through iconv (GBK and GB2312 from and to UTF-8 through the built-in table where the C
    // library cannot); -1 when no converter exists or the input does not convert.
    // On success `out` holds exactly the bytes produced.
    static int code_convert(const char* fromCharset, const char* toCharset, const char* in, size_t inLen,
                            std::string& out);

    // ---- geometry
    static float GetAngle(eAngleType type, gx::Pt from, gx::Pt to);
    static gx::Pt GetSymmetryPointByLine(gx::Pt a, gx::Pt b, gx::Pt p);
    // The n points after `start` of the quadratic curve to `end`, into any vector of points.
    template <class Points>
    static void GetBezierPath3Points(gx::Pt start, gx::Pt end, gx::Pt control, int n, Points& out) {
        SampleCurve(n, out, [&](float t, float u) {
            return start * (u * u) + control * (2 * t * u) + end * (t * t);
        });
    }
    static void GetBezierPath4Points(gx::Pt start, gx::Pt end, gx::Pt control1, gx::Pt control2, int n,
                                     std::vector<gx::Pt>& out);
    // Fills `out` with at(t, 1 - t) for t = 1/n, 2/n, ... 1 (nothing for n <= 0).
    template <class Points, class At>
    static void SampleCurve(int n, Points& out, At at) {
        out.clear();
        if (n <= 0) return;
        out.reserve(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            out.push_back(at(t, 1.0f - t));
        }
    }

    // ---- shaders
    static void AddTextureHighLight(gx::Visual* node);
    static void RemoveTextureHighLight(gx::Visual* node);
};
