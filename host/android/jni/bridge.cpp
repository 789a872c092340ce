// The game's host bridge over JNI lives in its header, which defines the native exit callback of the
// host class; this is the one translation unit that includes it.
#include <cstdint>

#include "Common/GHostBridgeJni.h"
#include "jni_glue.h"

namespace skybolt::jni {
namespace {
JavaVM* g_vm = nullptr;
}  // namespace

JavaVM* Vm() {
    return g_vm;
}

JNIEnv* Env() {
    // Null until Start has stored the VM.
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    // GetEnv fails on a thread the VM does not know, so it is attached here and stays attached
    // afterwards.
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    return nullptr;
}

void Start(JavaVM* vm) {
    // Stored first, because Env() below reads it.
    g_vm = vm;
    // The host class is looked up here, where the application's class loader is in reach.
    if (JNIEnv* env = Env()) skybolt_jni::InstallJniHostPort(vm, env);
}

std::string JStringToUtf8(JNIEnv* env, jstring s) {
    // Not GetStringUTFChars: its "modified UTF-8" writes a character outside the BMP as two
    // three-byte surrogates, which no UTF-8 reader takes.
    if (!env || !s) return "";
    jsize n = env->GetStringLength(s);
    const jchar* units = env->GetStringChars(s, nullptr);
    if (skybolt_jni::ClearPending(env) || !units) return "";
    std::string out;
    // Three bytes per UTF-16 unit is the upper bound: a surrogate pair takes four bytes for its
    // two units.
    out.reserve(static_cast<size_t>(n) * 3);
    auto put = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (jsize i = 0; i < n; ++i) {
        uint32_t u = units[i];
        // The bound is tested before the next unit is read. The pair D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner is no character, so U+FFFD takes its place.
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    env->ReleaseStringChars(s, units);
    return out;
}

jstring Utf8ToJString(JNIEnv* env, const std::string& utf8) {
    std::u16string units;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one. E5 A4 A9 has length 3 and builds 5, then 0x164, then 0x5929.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        // A sequence cut off by the end of the string fails here, before the loop could read past
        // it.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= utf8.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            ok = (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Only the lead byte is skipped, so decoding picks up again at the very next one: E5 41
        // becomes U+FFFD and then "A".
        if (!ok) {
            units += u'\uFFFD';
            ++i;
            continue;
        }
        i += static_cast<size_t>(len);
        // Beyond 16 bits a pair is needed: 0x1F600 leaves 0xF600, whose upper bits give D83D and
        // lower ten DE00.
        if (cp >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    // The length is passed in UTF-16 units, so a zero character inside the text does not end it.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JStringToGbBytes(JNIEnv* env, jstring s) {
    return skybolt_jni::jstringTostring(env, s);
}

}  // namespace skybolt::jni
