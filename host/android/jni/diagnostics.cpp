// Entries for test hosts: what is running, and a round trip through every kind of host call.
#include <cstdio>

#include "Common/GHostBridge.h"
#include "gx/gx.h"
#include "jni_glue.h"

extern "C" {

// The tag of the running stage, -1 when none.
JNIEXPORT jint JNICALL Java_com_vk_brontel_GameRenderer_nativeSceneTag(JNIEnv*, jclass) {
    gx::Stage* s = gx::Runner::Get().Current();
    return s ? s->Tag() : -1;
}

// Calls the host class once through each kind of bridge call (plus a missing method) and converts
// `probe` to GB2312; returns "void=ok long=ok int=<n> string=<s> missing=error gb=<hex>".
JNIEXPORT jstring JNICALL Java_com_vk_brontel_GameRenderer_nativeBridgeCheck(JNIEnv* env, jclass,
                                                                             jstring probe) {
    GHostPort& host = HostPort();
    std::string out;
    if (host.IsLocal()) {
        out = "no bridge";
    } else {
        auto ok = [](bool b) { return b ? std::string("ok") : std::string("error"); };
        out += "void=" + ok(host.CallVoid("FromC_moreGame"));
        out += " long=" + ok(host.CallVoidLong("FromC_Vibrate", 300));
        auto music = host.CallInt("FromC_getMusicEnable");
        out += " int=" + (music ? std::to_string(*music) : std::string("error"));
        auto channel = host.CallString("FromC_getChannelID");
        out += " string=" + (channel ? *channel : std::string("error"));
        out += " missing=" + ok(host.CallVoid("FromC_noSuchMethod"));
        std::string gb = skybolt::jni::JStringToGbBytes(env, probe);
        out += " gb=";
        char hex[3];
        for (unsigned char c : gb) {
            std::snprintf(hex, sizeof hex, "%02x", c);
            out += hex;
        }
    }
    return env->NewStringUTF(out.c_str());
}

}  // extern "C"
