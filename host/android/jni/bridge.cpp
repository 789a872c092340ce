// The game's host bridge over JNI lives in its header, which defines the native exit callback of the
// host class; this is the one translation unit that includes it.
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
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    return nullptr;
}

void Start(JavaVM* vm) {
    g_vm = vm;
    // The host class is looked up here, where the application's class loader is in reach.
    if (JNIEnv* env = Env()) skybolt_jni::InstallJniHostPort(vm, env);
}

std::string JStringToUtf8(JNIEnv* env, jstring s) {
    if (!env || !s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (skybolt_jni::ClearPending(env) || !chars) return "";
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

std::string JStringToGbBytes(JNIEnv* env, jstring s) {
    return skybolt_jni::jstringTostring(env, s);
}

}  // namespace skybolt::jni
