// Entries for test hosts: what is running, where a control is, what the focused field holds, how
// often the graphics context was rebuilt, and a round trip through every kind of host call. They
// only look; nothing here changes the game.
#include <cstdio>

#include "Common/GHostBridge.h"
#include "gx/gx.h"
#include "jni_glue.h"

namespace {

// A control of the running stage by its name path ("layer_cover/bottom/normalBattle").
gx::Control* FindControl(const std::string& path) {
    return gx::FindControlPath(gx::Runner::Get().Current(), path);
}

}  // namespace

extern "C" {

// The centre of a shown control in surface pixels (y down), or null when there is none.
JNIEXPORT jfloatArray JNICALL Java_com_vk_brontel_GameRenderer_nativeControlCenter(JNIEnv* env, jclass,
                                                                                   jstring path) {
    gx::Control* c = FindControl(skybolt::jni::JStringToUtf8(env, path));
    if (!c || !c->ShownInTree()) return nullptr;
    gx::Runner& run = gx::Runner::Get();
    gx::Box b = c->WorldBox();
    gx::Extent frame = run.FrameSize(), design = run.VisibleSize();
    jfloat xy[2] = {(b.x + b.w / 2) * frame.w / design.w, (design.h - (b.y + b.h / 2)) * frame.h / design.h};
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}

// The text of the focused entry field, null when no field has the focus.
JNIEXPORT jstring JNICALL Java_com_vk_brontel_GameRenderer_nativeFocusedText(JNIEnv* env, jclass) {
    gx::EntryField* f = gx::EntryField::FocusedField();
    return f ? skybolt::jni::Utf8ToJString(env, f->Text()) : nullptr;
}

JNIEXPORT jint JNICALL Java_com_vk_brontel_GameRenderer_nativeContextRestores(JNIEnv*, jclass) {
    return skybolt::jni::ContextRestores();
}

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
