/*
 * Chooses a device-log priority for an engine line by searching its lower-cased text for fixed
 * words, and on Android installs a sink that puts each line through that choice before printing
 * it. The choice makes no Android call, so it gives the same answer in other builds.
 */
#include "logcat.h"

#include <algorithm>
#include <cctype>

#include "gx/core.h"

#ifdef __ANDROID__
#include <android/log.h>
static_assert(skybolt::jni::kLogInfo == ANDROID_LOG_INFO && skybolt::jni::kLogWarn == ANDROID_LOG_WARN &&
              skybolt::jni::kLogError == ANDROID_LOG_ERROR);
#endif

namespace skybolt::jni {
namespace {

bool HasAny(const std::string& lower, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return lower.find(w) != std::string::npos; });
}

}  // namespace

LogPriority LogcatPriority(const std::string& line) {
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t start = lower.find_first_not_of(' ');
    if (start != std::string::npos && lower[start] == '#') return kLogError;
    // Plain substring search, with errors tested before warnings: "unknown font, load failed"
    // holds words of both lists and comes out as an error.
    if (HasAny(lower, {"error", "fail", "cannot", "can't", "missing", "crash", "corrupt", "broken", "invalid",
                       "did not start"}))
        return kLogError;
    if (HasAny(lower, {"warn", "ignored", "unknown", "no such", "not found", "refused", "dropped", "skipped",
                       "too long", "too short", "too many"}))
        return kLogWarn;
    return kLogInfo;
}

void SendLogToLogcat() {
#ifdef __ANDROID__
    gx::SetLogSink([](const std::string& line) {
        __android_log_print(LogcatPriority(line), "skybolt", "%s", line.c_str());
    });
#endif
}

}  // namespace skybolt::jni
