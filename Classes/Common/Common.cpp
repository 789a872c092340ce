#include "Common/Common.h"

#include <iconv.h>
#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "gx/node.h"

namespace {

std::function<GClockValue()>& ClockFn() {
    static std::function<GClockValue()> fn;
    return fn;
}

GClockValue g_fixed;

GClockValue SystemNow() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

// Converts as far as possible; bytes that do not convert become `replacement` and the conversion
// goes on after them. False only when no converter can be opened.
bool ConvertLenient(const char* from, const char* to, const std::string& in, const char* replacement,
                    std::string& out) {
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    std::string buf((in.size() + 1) * 2 + 16, '\0');
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;  // the buffer is drained above; go on
        // EILSEQ (a byte that is no character) or EINVAL (a character cut off at the end).
        out += replacement;
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
    }
    // Flush any shift state.
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    iconv_close(cd);
    return true;
}

constexpr float kRadToDeg = 57.29578f;

}  // namespace

GClockValue Common::Now() {
    auto& fn = ClockFn();
    return fn ? fn() : SystemNow();
}

void Common::SetClock(std::function<GClockValue()> clock) {
    ClockFn() = std::move(clock);
}

void Common::SetFixedClock(int64_t unixSeconds, int64_t micros) {
    g_fixed = {unixSeconds, micros};
    ClockFn() = [] { return g_fixed; };
}

void Common::AdvanceFixedClock(double seconds) {
    int64_t total = g_fixed.seconds * 1000000 + g_fixed.microseconds + static_cast<int64_t>(seconds * 1e6);
    g_fixed.seconds = total / 1000000;
    g_fixed.microseconds = total % 1000000;
    if (g_fixed.microseconds < 0) {
        g_fixed.microseconds += 1000000;
        --g_fixed.seconds;
    }
}

void Common::UseSystemClock() {
    ClockFn() = nullptr;
}

int32_t Common::GetMillisecondNow() {
    GClockValue now = Now();
    int64_t ms = now.seconds * 1000 + now.microseconds / 1000;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}

int64_t Common::GetCurTimeBySecond() {
    return Now().seconds;
}

bool Common::LocalCalendar(int64_t t, std::tm& out) {
    time_t tt = static_cast<time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

bool Common::IsInTheSameDay(int64_t t1, int64_t t2) {
    std::tm a{}, b{};
    if (!LocalCalendar(t1, a) || !LocalCalendar(t2, b)) return false;
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

bool Common::BeContinuousLanding(int64_t t1, int64_t t2) {
    std::tm a{}, b{};
    if (!LocalCalendar(t1, a) || !LocalCalendar(t2, b)) return false;
    if (a.tm_year == b.tm_year) return b.tm_yday == a.tm_yday + 1;
    return a.tm_mon == 11 && a.tm_mday == 31 && b.tm_year == a.tm_year + 1 && b.tm_mon == 0 && b.tm_mday == 1;
}

void Common::SetSrand() {
    srand48(static_cast<long>(Now().microseconds));
}

int Common::code_convert(const char* fromCharset, const char* toCharset, const char* in, size_t inLen,
                         std::string& out) {
    out.clear();
    iconv_t cd = iconv_open(toCharset, fromCharset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLen;
    std::string buf((inLen + 1) * 2, '\0');
    int result = 0;
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno != E2BIG) {
            result = -1;
            break;
        }
    }
    iconv_close(cd);
    if (result != 0) out.clear();
    return result;
}

std::string Common::a2u(const std::string& gbk) {
    std::string out;
    if (!ConvertLenient("GBK", "UTF-8", gbk, "\xEF\xBF\xBD", out)) return "";
    return out;
}

std::string Common::u2a(const std::string& utf8) {
    std::string out;
    if (!ConvertLenient("UTF-8", "GB2312", utf8, "?", out)) return "";
    return out;
}

float Common::GetAngle(eAngleType type, gx::Pt from, gx::Pt to) {
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    float bearing = 0;
    if (dx != 0 || dy != 0) {
        bearing = std::atan2(dx, dy) * kRadToDeg;
        if (bearing < 0) bearing += 360.0f;
        if (bearing >= 360.0f) bearing -= 360.0f;
    }
    float result = bearing;
    if (type == eAngleTypeFromRight) {
        result = bearing + 270.0f;
        if (result >= 360.0f) result -= 360.0f;
    }
    if (!(result >= 0.0f)) result = 0.0f;  // also NaN
    if (result > 360.0f) result = 360.0f;
    return result;
}

gx::Pt Common::GetSymmetryPointByLine(gx::Pt a, gx::Pt b, gx::Pt p) {
    float la = a.y - b.y;
    float lb = b.x - a.x;
    float lc = a.x * b.y - b.x * a.y;
    float d = la * la + lb * lb;
    if (d == 0.0f) return p;  // A = B: no line to mirror across
    float k = (la * p.x + lb * p.y + lc) / d;
    return {p.x - 2 * la * k, p.y - 2 * lb * k};
}

void Common::GetBezierPath3Points(gx::Pt start, gx::Pt end, gx::Pt control, int n, std::vector<gx::Pt>& out) {
    out.clear();
    if (n <= 0) return;
    out.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        float u = 1.0f - t;
        out.push_back(start * (u * u) + control * (2 * t * u) + end * (t * t));
    }
}

void Common::GetBezierPath4Points(gx::Pt start, gx::Pt end, gx::Pt control1, gx::Pt control2, int n,
                                  std::vector<gx::Pt>& out) {
    out.clear();
    if (n <= 0) return;
    out.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        float u = 1.0f - t;
        out.push_back(start * (u * u * u) + control1 * (3 * t * u * u) + control2 * (3 * t * t * u) +
                      end * (t * t * t));
    }
}

void Common::AddTextureHighLight(gx::Visual* node) {
    if (node) node->SetShader("ShaderPositionTextureHighLight");
}

void Common::RemoveTextureHighLight(gx::Visual* node) {
    if (node) node->SetShader("ShaderPositionTextureColor");
}
