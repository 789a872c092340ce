// The device log's priority for the engine's log lines (the Android build sends each line with it).
#include <gtest/gtest.h>

#include "logcat.h"

namespace {

using skybolt::jni::LogcatPriority;

// Each row gives a whole log line and the priority it must get, so the wording alone decides. A
// failure counts in capitals too ("LOAD FAILED"), and text that matches nothing, the empty line
// included, stays at info.
TEST(LogcatPriority, ReadFromTheLine) {
    struct Case {
        const char* line;
        skybolt::jni::LogPriority want;
    };
    // Spaces in front of a hash banner do not hide it. Dashes alone raise nothing: "---ok" stays
    // at info, while "--autoplay ignored" is a warning.
    const Case cases[] = {
        {"####### GMainLayer::InitSelfPlane error !!!!######", skybolt::jni::kLogError},
        {"  ######## GLogoLayer::BuildScene scene_logo.json missing", skybolt::jni::kLogError},
        {"####### --stage 99: no such stage #########", skybolt::jni::kLogError},  // a banner wins
        {"prefs: /data/prefs.json does not parse; moved aside (Corrupt)", skybolt::jni::kLogError},
        {"text: cannot open font Common/font.ttf", skybolt::jni::kLogError},
        {"app: the game did not start", skybolt::jni::kLogError},
        {"Sound: LOAD FAILED for a.ogg", skybolt::jni::kLogError},
        {"app: developer option --autoplay ignored", skybolt::jni::kLogWarn},
        {"Runner: unknown key 9", skybolt::jni::kLogWarn},
        {"Game_Init step 3", skybolt::jni::kLogInfo},
        {"sg_C_GetChannelID   ---ok ", skybolt::jni::kLogInfo},
        {"", skybolt::jni::kLogInfo},
    };
    for (const Case& c : cases) EXPECT_EQ(LogcatPriority(c.line), c.want) << c.line;
}

}  // namespace
