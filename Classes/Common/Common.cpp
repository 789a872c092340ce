#include "Common/Common.h"

// Android's C library declares iconv only from API 28 and has no GBK converter at all: there the
// game's own table does every conversion.
#if defined(__ANDROID__) && !defined(SKYBOLT_BUILTIN_GBK)
#define SKYBOLT_BUILTIN_GBK 1
#endif
#ifndef SKYBOLT_BUILTIN_GBK
#include <iconv.h>
#endif
#include <strings.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "gx/node.h"

namespace {

// Held as a function-local static so that it is constructed on first use, even when called during
// static initialisation.
std::function<GClockValue()>& ClockFn() {
    static std::function<GClockValue()> fn;
    return fn;
}

// SetFixedClock installs a function that reads this value on each call, so AdvanceFixedClock moves
// time just by changing it.
GClockValue g_fixed;

std::function<GBootClock()>& BootClockFn() {
    static std::function<GBootClock()> fn;
    return fn;
}

GBootClock SystemBootNow() {
    // The kernel's id of this boot; where it cannot be read the boot clock is of no use across runs.
    static const std::string id = [] {
        std::string s;
        if (FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "rb")) {
            char buf[64] = {};
            size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            s.assign(buf, n);
            while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        }
        return s;
    }();
    timespec ts{};
    if (id.empty() || clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return {};
    return {id, static_cast<int64_t>(ts.tv_sec)};
}

GClockValue SystemNow() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

constexpr float kRadToDeg = 57.29578f;

// ---- the built-in GBK table, for C libraries without a GBK converter (Android's)

const uint16_t kGbkTable[] = {
#include "Common/GbkTable.inc"
};
// 191 entries per lead byte. The row covers every trail from 0x40 to 0xFE, including 0x7F, so the
// index needs no gap handling.
constexpr int kGbkTrails = 0xFE - 0x40 + 1;

// Where the C library's GB2312 differs from its GBK inside the GB2312 area (0 = not in GB2312).
const struct {
    uint16_t code, unicode;
} kGb2312Overrides[] = {
    {0xA1A4, 0x30FB},  // GBK 0x00B7
    {0xA1AA, 0x2015},  // GBK 0x2014
    {0xA2A1, 0x0000},  // GBK 0x2170
    {0xA2A2, 0x0000},  // GBK 0x2171
    {0xA2A3, 0x0000},  // GBK 0x2172
    {0xA2A4, 0x0000},  // GBK 0x2173
    {0xA2A5, 0x0000},  // GBK 0x2174
    {0xA2A6, 0x0000},  // GBK 0x2175
    {0xA2A7, 0x0000},  // GBK 0x2176
    {0xA2A8, 0x0000},  // GBK 0x2177
    {0xA2A9, 0x0000},  // GBK 0x2178
    {0xA2AA, 0x0000},  // GBK 0x2179
    {0xA6E0, 0x0000},  // GBK 0xFE35
    {0xA6E1, 0x0000},  // GBK 0xFE36
    {0xA6E2, 0x0000},  // GBK 0xFE39
    {0xA6E3, 0x0000},  // GBK 0xFE3A
    {0xA6E4, 0x0000},  // GBK 0xFE3F
    {0xA6E5, 0x0000},  // GBK 0xFE40
    {0xA6E6, 0x0000},  // GBK 0xFE3D
    {0xA6E7, 0x0000},  // GBK 0xFE3E
    {0xA6E8, 0x0000},  // GBK 0xFE41
    {0xA6E9, 0x0000},  // GBK 0xFE42
    {0xA6EA, 0x0000},  // GBK 0xFE43
    {0xA6EB, 0x0000},  // GBK 0xFE44
    {0xA6EE, 0x0000},  // GBK 0xFE3B
    {0xA6EF, 0x0000},  // GBK 0xFE3C
    {0xA6F0, 0x0000},  // GBK 0xFE37
    {0xA6F1, 0x0000},  // GBK 0xFE38
    {0xA6F2, 0x0000},  // GBK 0xFE31
    {0xA6F4, 0x0000},  // GBK 0xFE33
    {0xA6F5, 0x0000},  // GBK 0xFE34
    {0xA8BB, 0x0000},  // GBK 0x0251
    {0xA8BD, 0x0000},  // GBK 0x0144
    {0xA8BE, 0x0000},  // GBK 0x0148
    {0xA8C0, 0x0000},  // GBK 0x0261
};

// Returns 0 for a pair outside the table's range, which callers treat as no character. Lead 0x82
// with trail 0x41 reads entry 1 * 191 + 1 = 192.
uint16_t GbkToUnicode(unsigned lead, unsigned trail) {
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return 0;
    return kGbkTable[(lead - 0x81) * kGbkTrails + (trail - 0x40)];
}

// Writes at most three bytes, enough for the 16-bit values of the table. 0x20AC becomes E2 82 AC.
// Code points above 0xFFFF must not be passed in.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Next code point of UTF-8 text, or -1 for a byte that starts no valid sequence (one byte is used).
int32_t NextUtf8(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return -1;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((d >> 6) != 2) {
            // Only the lead byte is used up, so a valid character starting at the byte that broke
            // the sequence is still read.
            ++i;
            return -1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point allowed for each length. It rejects overlong forms such as C0 80, which
    // would otherwise decode to 0; the test below also refuses surrogates and values past
    // 0x10FFFF.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += static_cast<size_t>(len);
    return static_cast<int32_t>(cp);
}

}  // namespace

std::string Common::a2uBuiltIn(const std::string& gbk) {
    std::string out;
    // A two-byte GBK character can grow to three bytes in UTF-8, hence the factor of 3/2.
    out.reserve(gbk.size() * 3 / 2 + 1);
    for (size_t i = 0; i < gbk.size();) {
        unsigned char c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == 0x80) {
            AppendUtf8(out, 0x20AC);
            ++i;
        } else if (uint16_t cp =
                       i + 1 < gbk.size() ? GbkToUnicode(c, static_cast<unsigned char>(gbk[i + 1])) : 0) {
            AppendUtf8(out, cp);
            i += 2;
        } else {
            // The replacement is U+FFFD in UTF-8. One byte is consumed, so an ASCII byte after a
            // broken lead survives.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string Common::u2aBuiltIn(const std::string& utf8) {
    // GB2312 is the part of GBK with both bytes in 0xA1 … 0xFE (leads up to 0xF7).
    static const std::unordered_map<uint32_t, uint16_t> reverse = [] {
        std::unordered_map<uint32_t, uint16_t> m;
        for (unsigned lead = 0xA1; lead <= 0xF7; ++lead)
            for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
                uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
                uint16_t cp = GbkToUnicode(lead, trail);
                for (const auto& o : kGb2312Overrides)
                    if (o.code == code) cp = o.unicode;
                // emplace keeps the first entry, so if two codes share a character the lower code
                // is used.
                if (cp) m.emplace(cp, code);
            }
        return m;
    }();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        int32_t cp = NextUtf8(utf8, i);
        if (cp >= 0 && cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        // The negative case is tested first because -1 cast to unsigned would be looked up as a
        // real key.
        auto it = cp < 0 ? reverse.end() : reverse.find(static_cast<uint32_t>(cp));
        if (it == reverse.end()) {
            out += '?';
            continue;
        }
        out += static_cast<char>(it->second >> 8);
        out += static_cast<char>(it->second & 0xFF);
    }
    return out;
}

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
    // Works in whole microseconds so that the carry is simple: 10 s and 900000 plus 0.2 s gives
    // 11100000, stored as 11 s and 100000.
    int64_t total = g_fixed.seconds * 1000000 + g_fixed.microseconds + static_cast<int64_t>(seconds * 1e6);
    g_fixed.seconds = total / 1000000;
    g_fixed.microseconds = total % 1000000;
    // Division truncates toward zero, so a negative total leaves a negative remainder. A total of
    // -1500000 gives -1 and -500000, corrected here to -2 and 500000.
    if (g_fixed.microseconds < 0) {
        g_fixed.microseconds += 1000000;
        --g_fixed.seconds;
    }
}

void Common::UseSystemClock() {
    ClockFn() = nullptr;
    BootClockFn() = nullptr;
}

GBootClock Common::BootNow() {
    if (auto& fn = BootClockFn()) return fn();
    if (ClockFn()) return {};  // a test's wall clock: a boot clock that disagrees with it would be a lie
    return SystemBootNow();
}

void Common::SetBootClock(std::function<GBootClock()> clock) {
    BootClockFn() = std::move(clock);
}

int32_t Common::GetMillisecondNow() {
    GClockValue now = Now();
    int64_t ms = now.seconds * 1000 + now.microseconds / 1000;
    // The unsigned steps keep the low 32 bits; the result can therefore be negative and jumps when
    // it wraps.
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
    // A time that cannot be turned into a local date matches no day.
    if (!LocalCalendar(t1, a) || !LocalCalendar(t2, b)) return false;
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

bool Common::BeContinuousLanding(int64_t t1, int64_t t2) {
    std::tm a{}, b{};
    if (!LocalCalendar(t1, a) || !LocalCalendar(t2, b)) return false;
    // Within a year the day numbers must differ by exactly one, so the same day or an earlier t2
    // gives false. Across years only 31 December followed by 1 January passes.
    if (a.tm_year == b.tm_year) return b.tm_yday == a.tm_yday + 1;
    return a.tm_mon == 11 && a.tm_mday == 31 && b.tm_year == a.tm_year + 1 && b.tm_mon == 0 && b.tm_mday == 1;
}

namespace {
std::function<long(long)>& SeedHook() {
    static std::function<long(long)> hook;
    return hook;
}
}  // namespace

void Common::SetSeedHook(std::function<long(long)> hook) {
    SeedHook() = std::move(hook);
}

void Common::SetSrand() {
    long seed = static_cast<long>(Now().microseconds);
    // The hook's return value replaces the seed, so returning a recorded one repeats the same
    // lrand48 sequence.
    if (SeedHook()) seed = SeedHook()(seed);
    srand48(seed);
}

namespace {

bool IsGbkName(const char* charset) {
    return strcasecmp(charset, "GBK") == 0 || strcasecmp(charset, "GB2312") == 0 ||
           strcasecmp(charset, "CP936") == 0;
}

// The built-in table's form of code_convert: GBK/GB2312 from and to UTF-8, all or nothing.
int ConvertBuiltIn(const char* fromCharset, const char* toCharset, const char* in, size_t inLen,
                   std::string& out) {
    out.clear();
    std::string text(in, inLen);
    if (IsGbkName(fromCharset) && strcasecmp(toCharset, "UTF-8") == 0) {
        std::string r = Common::a2uBuiltIn(text);
        if (r.find("\xEF\xBF\xBD") != std::string::npos) return -1;  // GBK has no U+FFFD of its own
        out = std::move(r);
        return 0;
    }
    if (strcasecmp(fromCharset, "UTF-8") == 0 && IsGbkName(toCharset)) {
        std::string r = Common::u2aBuiltIn(text);
        // A '?' that the text did not have marks a character that does not convert.
        if (std::count(r.begin(), r.end(), '?') != std::count(text.begin(), text.end(), '?')) return -1;
        out = std::move(r);
        return 0;
    }
    return -1;
}

}  // namespace

bool Common::SystemGbkConverter() {
#ifdef SKYBOLT_BUILTIN_GBK
    return false;
#else
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
#endif
}

int Common::code_convert(const char* fromCharset, const char* toCharset, const char* in, size_t inLen,
                         std::string& out) {
    out.clear();
#ifdef SKYBOLT_BUILTIN_GBK
    return ConvertBuiltIn(fromCharset, toCharset, in, inLen, out);
#else
    iconv_t cd = iconv_open(toCharset, fromCharset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return ConvertBuiltIn(fromCharset, toCharset, in, inLen, out);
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
#endif
}

std::string Common::a2u(const std::string& gbk) {
    // All or nothing: a text with bytes that are not GBK is not shown half-converted.
    std::string out;
    if (code_convert("GBK", "UTF-8", gbk.data(), gbk.size(), out) != 0) return {};
    return out;
}

std::string Common::u2a(const std::string& utf8) {
    // All or nothing: broken UTF-8, or a character GB2312 cannot hold, gives "".
    std::string out;
    if (code_convert("UTF-8", "GB2312", utf8.data(), utf8.size(), out) != 0) return {};
    return out;
}

float Common::GetAngle(eAngleType type, gx::Pt from, gx::Pt to) {
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    float bearing = 0;
    if (dx != 0 || dy != 0) {
        // The arguments are swapped from the usual atan2(y, x) so that the angle runs clockwise
        // from +y. A target straight to the right gives 90, which becomes 90 + 270 - 360 = 0 when
        // measured from the right.
        bearing = std::atan2(dx, dy) * kRadToDeg;
        if (bearing < 0) bearing += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360, which is brought back to
        // 0.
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
    // The line is held as la * x + lb * y + lc = 0, and the point moves twice its distance along
    // the normal. For A (0,0), B (10,0) and P (3,4), k is 40 / 100 = 0.4 and the result is (3,-4).
    float la = a.y - b.y;
    float lb = b.x - a.x;
    float lc = a.x * b.y - b.x * a.y;
    float d = la * la + lb * lb;
    if (d == 0.0f) return p;  // A = B: no line to mirror across
    float k = (la * p.x + lb * p.y + lc) / d;
    return {p.x - 2 * la * k, p.y - 2 * lb * k};
}

void Common::GetBezierPath4Points(gx::Pt start, gx::Pt end, gx::Pt control1, gx::Pt control2, int n,
                                  std::vector<gx::Pt>& out) {
    SampleCurve(n, out, [&](float t, float u) {
        return start * (u * u * u) + control1 * (3 * t * u * u) + control2 * (3 * t * t * u) +
               end * (t * t * t);
    });
}

// The names made once: a bullet fired with the highlight builds no string.
void Common::AddTextureHighLight(gx::Visual* node) {
    static const std::string kHighLight = "ShaderPositionTextureHighLight";
    if (node) node->SetShader(kHighLight);
}

void Common::RemoveTextureHighLight(gx::Visual* node) {
    static const std::string kColor = "ShaderPositionTextureColor";
    if (node) node->SetShader(kColor);
}
