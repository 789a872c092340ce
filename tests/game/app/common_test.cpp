// Clock and calendar, random seeding, GBK text, angles, mirror points and Bezier sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "gx/node.h"

namespace {

// Checks the Common helpers against inputs whose results are known in advance, and checks the
// built-in GBK table against the C library's converter. The fixture puts the process on UTC before
// each test and afterwards restores both the time zone and the system clock, so a clock fixed in
// one test cannot reach the next. The time and seeding tests set the fixed clock first and then
// read it through the functions under test. The text tests feed whole code ranges through both
// converters and compare the results, while the geometry tests work from small tables and worked
// points.
class CommonUtilities : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied because the later setenv may invalidate the pointer that getenv
        // returned. hadTz keeps an unset TZ apart from one set to an empty string, so TearDown can
        // restore either.
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        Common::UseSystemClock();
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Turns a UTC calendar date into seconds: tm counts years from 1900 and months from 0, and
    // timegm ignores the local zone. The default hour of noon keeps a date well away from midnight
    // on both sides.
    static int64_t Utc(int y, int mo, int d, int h = 12) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        return static_cast<int64_t>(timegm(&t));
    }
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(CommonUtilities, OneClockFeedsEveryTimeFunction) {
    // The second argument is in microseconds, so 123456 contributes 123 ms. The total does not fit
    // in 32 bits and comes out as -807049093, so callers must expect negative readings.
    Common::SetFixedClock(1700000000, 123456);
    EXPECT_EQ(Common::GetCurTimeBySecond(), 1700000000);
    // 1700000000123 ms truncated to 32 bits, computed without signed overflow.
    EXPECT_EQ(Common::GetMillisecondNow(), static_cast<int32_t>(static_cast<uint32_t>(1700000000123ull)));
    int32_t before = Common::GetMillisecondNow();
    Common::AdvanceFixedClock(1.5);
    // Subtracting as unsigned keeps the difference right even if the counter wraps between the two
    // readings.
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(Common::GetMillisecondNow()) -
                                   static_cast<uint32_t>(before)),
              1500);
    Common::AdvanceFixedClock(-3.0);
    // 1700000000.123456 + 1.5 - 3.0 is 1699999998.623456, and the fraction is dropped.
    EXPECT_EQ(Common::GetCurTimeBySecond(), 1699999998);
    Common::UseSystemClock();
    EXPECT_GT(Common::GetCurTimeBySecond(), 1600000000);
}

TEST_F(CommonUtilities, Calendar) {
    struct Case {
        int64_t a, b;
        bool sameDay, nextDay;
    };
    const Case cases[] = {
        {Utc(2023, 12, 31), Utc(2024, 1, 1), false, true},
        {Utc(2024, 2, 28), Utc(2024, 3, 1), false, false},  // leap year: 29 February in between
        {Utc(2023, 2, 28), Utc(2023, 3, 1), false, true},
        {Utc(2024, 5, 5, 0), Utc(2024, 5, 5, 23), true, false},
        {Utc(2024, 5, 5), Utc(2024, 5, 6), false, true},
        {Utc(2024, 5, 6), Utc(2024, 5, 5), false, false},  // the clock went back
        {Utc(2023, 12, 30), Utc(2024, 1, 1), false, false},
        {Utc(2022, 12, 31), Utc(2024, 1, 1), false, false},
    };
    // The first time is the earlier landing and the second the later one. The order matters only
    // for the next-day check, as the case of 6 May followed by 5 May shows.
    for (const auto& c : cases) {
        EXPECT_EQ(Common::IsInTheSameDay(c.a, c.b), c.sameDay) << c.a << " " << c.b;
        EXPECT_EQ(Common::BeContinuousLanding(c.a, c.b), c.nextDay) << c.a << " " << c.b;
    }
}

TEST_F(CommonUtilities, SeedComesFromTheMicroseconds) {
    Common::SetFixedClock(1000, 4242);
    Common::SetSrand();
    // Two draws are kept so that the reseeded generator must repeat a sequence, not just one
    // number.
    long a1 = lrand48(), a2 = lrand48();
    Common::SetFixedClock(999999, 4242);  // seconds do not matter
    Common::SetSrand();
    EXPECT_EQ(lrand48(), a1);
    EXPECT_EQ(lrand48(), a2);
    Common::SetFixedClock(1000, 4243);
    Common::SetSrand();
    EXPECT_NE(lrand48(), a1);
}

TEST_F(CommonUtilities, GbkText) {
    // "关卡" in GBK, and a GBK-only character ("镕", not in GB2312).
    EXPECT_EQ(Common::a2u("\xb9\xd8\xbf\xa8"), "\xe5\x85\xb3\xe5\x8d\xa1");
    EXPECT_EQ(Common::a2u("\xe9\x46"), "\xe9\x95\x95");
    EXPECT_EQ(Common::a2u(""), "");
    EXPECT_EQ(Common::a2u("abc 123"), "abc 123");
    // One byte can grow to three: the output is not limited by the input size.
    std::string many(200, '\x80');
    EXPECT_EQ(Common::a2u(many).size(), 600u);
    EXPECT_EQ(Common::u2a("\xe5\x85\xb3\xe5\x8d\xa1"), "\xb9\xd8\xbf\xa8");
    // A failed conversion gives "", never a text with stand-ins for what did not convert.
    struct Failed {
        const char* what;
        std::string in;
        bool toUtf8;
    };
    // Some literals are split because a \x escape takes in every hex digit after it: "\x85b" would
    // be one escape, not the byte 0x85 followed by the letter b.
    const Failed failed[] = {
        {"bytes that are not GBK", "ab\xff\xff", true},
        {"an invalid byte between good text", std::string("ab\xff") + "\xb9\xd8" + "cd", true},
        {"a lead byte cut off at the end", "ab\xb9", true},
        {"broken UTF-8", "ab\xc3", false},
        {"a lone continuation byte",
         "a\x85"
         "b",
         false},
        {"a character GB2312 cannot hold", "x\xe9\x95\x95y", false},
    };
    for (const Failed& f : failed) EXPECT_EQ(f.toUtf8 ? Common::a2u(f.in) : Common::u2a(f.in), "") << f.what;
    std::string out;
    EXPECT_EQ(Common::code_convert("GBK", "UTF-8", "\xb9\xd8", 2, out), 0);
    EXPECT_EQ(out, "\xe5\x85\xb3");
    // The valid "a" before the bad byte is dropped too, and so is the text left in out by the
    // previous call: failure always leaves out empty here.
    EXPECT_EQ(Common::code_convert("GBK", "UTF-8", "a\xff", 2, out), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Common::code_convert("NO-SUCH-CHARSET", "UTF-8", "a", 1, out), -1);
}

// Describes a mismatch by sizes and offset, so that a failure does not print tens of thousands of
// bytes. "abc" and "abd" give sizes 3/3 and byte 2; if one text is a prefix of the other, the
// offset is the shorter length.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    char buf[96];
    std::snprintf(buf, sizeof buf, "sizes %zu/%zu, first difference at byte %zu", a.size(), b.size(), i);
    return buf;
}

TEST_F(CommonUtilities, BuiltInGbkTableAgreesWithTheCLibrary) {
    // Every double-byte code, each followed by an ASCII byte, plus the odd single bytes.
    std::string all;
    // 126 lead bytes times 191 trail bytes give 24066 codes, or 72198 bytes with the ASCII letter
    // after each. That letter exposes a decoder that consumes one byte too many.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            all += static_cast<char>(lead);
            all += static_cast<char>(trail);
            all += 'a';
        }
    all += "\x80\xff\x81";
    if (!Common::SystemGbkConverter())
        GTEST_SKIP() << "this C library has no GBK converter: every conversion uses the built-in table";
    // The codes the table converts go through the C library in one text and come out the same; each
    // code the table refuses, the C library refuses too.
    std::string good;
    std::vector<std::string> bad;
    // Steps by three bytes, one code and its letter. The last step takes the three odd bytes as a
    // single code; the loop after this one tries them separately.
    for (size_t i = 0; i + 3 <= all.size(); i += 3) {
        std::string code = all.substr(i, 3);
        // EF BF BD is U+FFFD in UTF-8, which the built-in converter writes for a code it cannot
        // convert.
        if (Common::a2uBuiltIn(code).find("\xEF\xBF\xBD") == std::string::npos)
            good += code;
        else
            bad.push_back(code);
    }
    for (const char* odd : {"\x80", "\xff", "\x81"}) {
        if (Common::a2uBuiltIn(odd).find("\xEF\xBF\xBD") == std::string::npos)
            good += odd;
        else
            bad.emplace_back(odd);
    }
    // Guards against an empty comparison: more than 60000 bytes means over 20000 accepted codes.
    ASSERT_GT(good.size(), 60000u);
    EXPECT_TRUE(Common::a2uBuiltIn(good) == Common::a2u(good))
        << FirstDifference(Common::a2uBuiltIn(good), Common::a2u(good));
    std::string out;
    // Refused codes go through one at a time, because a single bad code fails a whole text and
    // would hide one that was wrongly accepted.
    for (const std::string& code : bad)
        EXPECT_NE(Common::code_convert("GBK", "UTF-8", code.data(), code.size(), out), 0)
            << std::hex
            << (static_cast<unsigned>(static_cast<unsigned char>(code[0])) << 8 |
                static_cast<unsigned char>(code.size() > 1 ? code[1] : 0));
    // Back to GB2312: every character the table holds in one text; each one it cannot hold (GBK
    // outside GB2312) the C library refuses too.
    std::string utf8;
    std::vector<std::string> outside;
    for (int lead = 0xA1; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char code[] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            const std::string u = Common::a2uBuiltIn(code);
            if (u.find("\xEF\xBF\xBD") != std::string::npos) continue;
            // Only a code that survives the trip to UTF-8 and back unchanged counts as held by the
            // GB2312 table.
            if (Common::u2aBuiltIn(u) == code)
                utf8 += u;
            else
                outside.push_back(u);
        }
    for (const std::string& u : outside) EXPECT_EQ(Common::u2a(u), "") << Common::u2aBuiltIn(u);
    ASSERT_GT(utf8.size(), 20000u);
    EXPECT_TRUE(Common::u2aBuiltIn(utf8) == Common::u2a(utf8))
        << FirstDifference(Common::u2aBuiltIn(utf8), Common::u2a(utf8));
}

TEST_F(CommonUtilities, Angles) {
    struct Case {
        eAngleType type;
        gx::Pt to;
        float deg;
    };
    // Angles grow clockwise. From the right they are the angle from up minus 90, wrapped into 0 to
    // 360: straight up is 0 - 90, so 270. Equal points count as straight up, which is why they
    // give 0 and 270.
    const Case cases[] = {
        {eAngleTypeFromUp, {0, 5}, 0},       {eAngleTypeFromUp, {5, 0}, 90},
        {eAngleTypeFromUp, {0, -5}, 180},    {eAngleTypeFromUp, {-5, 0}, 270},
        {eAngleTypeFromUp, {5, 5}, 45},      {eAngleTypeFromUp, {-5, 5}, 315},
        {eAngleTypeFromUp, {0, 0}, 0},       {eAngleTypeFromRight, {0, 5}, 270},
        {eAngleTypeFromRight, {5, 0}, 0},    {eAngleTypeFromRight, {0, -5}, 90},
        {eAngleTypeFromRight, {-5, 0}, 180}, {eAngleTypeFromRight, {0, 0}, 270},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Common::GetAngle(c.type, {0, 0}, c.to), c.deg, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(Common::GetAngle(eAngleTypeFromUp, {10, 10}, {10, 20}), 0, 1e-3);
}

TEST_F(CommonUtilities, MirrorPoints) {
    gx::Pt m = Common::GetSymmetryPointByLine({0, 0}, {0, 10}, {3, 4});  // the y axis
    EXPECT_NEAR(m.x, -3, 1e-4);
    EXPECT_NEAR(m.y, 4, 1e-4);
    m = Common::GetSymmetryPointByLine({0, 0}, {10, 10}, {2, 0});  // y = x
    EXPECT_NEAR(m.x, 0, 1e-4);
    EXPECT_NEAR(m.y, 2, 1e-4);
    m = Common::GetSymmetryPointByLine({5, 5}, {5, 5}, {2, 7});  // no line: the point itself
    EXPECT_EQ(m.x, 2);
    EXPECT_EQ(m.y, 7);
}

TEST_F(CommonUtilities, BezierSampling) {
    std::vector<gx::Pt> out{{9, 9}};
    // The arguments are start, end, control point and count. Sample i lies at t = (i + 1) / count,
    // so index 4 of 10 is the midpoint, with y = 2 * 0.5 * 0.5 * 100 = 50. The point already in
    // out is replaced, not kept.
    Common::GetBezierPath3Points({0, 0}, {100, 0}, {50, 100}, 10, out);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out.back(), gx::Pt(100, 0));
    EXPECT_NEAR(out[4].x, 50, 1e-3);  // t = 0.5
    EXPECT_NEAR(out[4].y, 50, 1e-3);
    EXPECT_GT(out[0].x, 0);  // the start itself is not included
    Common::GetBezierPath4Points({0, 0}, {30, 0}, {0, 30}, {30, 30}, 3, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[2].x, 30, 1e-4);
    EXPECT_NEAR(out[2].y, 0, 1e-4);
    // At t = 1/3 the two control points, passed after the end point, add 13.33 and 6.67, so y is
    // 20.
    EXPECT_NEAR(out[0].y, 3 * (1.f / 3) * (4.f / 9) * 30 + 3 * (1.f / 9) * (2.f / 3) * 30, 1e-3);
    // A zero or negative count still clears the samples of the call before.
    Common::GetBezierPath3Points({0, 0}, {1, 1}, {0, 1}, 0, out);
    EXPECT_TRUE(out.empty());
    Common::GetBezierPath4Points({0, 0}, {1, 1}, {0, 1}, {1, 0}, -3, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(CommonUtilities, HighlightShader) {
    gx::Visual* v = gx::Make<gx::Visual>();
    v->Retain();
    Common::AddTextureHighLight(v);
    EXPECT_EQ(v->Shader(), "ShaderPositionTextureHighLight");
    Common::RemoveTextureHighLight(v);
    EXPECT_EQ(v->Shader(), "ShaderPositionTextureColor");
    // A null node must be accepted without a crash; there is no result to compare.
    Common::AddTextureHighLight(nullptr);
    v->Release();
    gx::DeferPool::Drain();
}

}  // namespace
