// The host bridge over JNI, for the Android library.
//
// Include this file in exactly one translation unit of the JNI library (it defines the native
// callback Java_com_vk_brontel_mbrontel_FromJavaZulExitGame), and call InstallJniHostPort from
// JNI_OnLoad, where the host class can be found.
//
// Every call checks for a pending Java exception and clears it, checks every returned reference
// for null and deletes its local references; a failure gives the neutral answer.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "Common/GHostBridge.h"
#include "gx/core.h"

namespace skybolt_jni {

// JNI permits very few calls while a Java exception is pending, so callers run this after a call
// that may throw and before making the next one. True means the call threw; the exception is
// dropped, not logged.
inline bool ClearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

// The bytes of the Java string encoded as GB2312 ("" on any failure).
inline std::string jstringTostring(JNIEnv* env, jstring jstr) {
    if (!env || !jstr) return "";
    std::string out;
    jclass strClass = env->FindClass("java/lang/String");
    if (ClearPending(env) || !strClass) return "";
    jmethodID getBytes = env->GetMethodID(strClass, "getBytes", "(Ljava/lang/String;)[B");
    if (ClearPending(env) || !getBytes) {
        env->DeleteLocalRef(strClass);
        return "";
    }
    jstring encoding = env->NewStringUTF("GB2312");
    if (ClearPending(env) || !encoding) {
        env->DeleteLocalRef(strClass);
        return "";
    }
    // Runs jstr.getBytes("GB2312") on the Java side; a text of two Chinese characters comes back
    // as four bytes.
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(jstr, getBytes, encoding));
    if (!ClearPending(env) && bytes) {
        jsize len = env->GetArrayLength(bytes);
        jbyte* data = env->GetByteArrayElements(bytes, nullptr);
        if (!ClearPending(env) && data) {
            // The length comes from the array, because the copied bytes carry no terminating zero.
            out.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
            // JNI_ABORT frees the buffer without copying it back, as the bytes were only read.
            env->ReleaseByteArrayElements(bytes, data, JNI_ABORT);
        }
    }
    if (bytes) env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(encoding);
    env->DeleteLocalRef(strClass);
    return out;
}

// Each override follows the same path: Env() for the calling thread, Lookup() for the static
// method, the call, then ClearPending(). The signature strings must match the Java declarations
// exactly, or Lookup() finds nothing. If the constructor did not find the class, cls_ stays null
// and each call reports failure.
class JniHostPort : public GHostPort {
  public:
    JniHostPort(JavaVM* vm, JNIEnv* env) : vm_(vm) {
        jclass local = env->FindClass(SKYBOLT_HOST_CLASS);
        if (ClearPending(env) || !local) {
            gx::Log("######## host class %s not found ##########", SKYBOLT_HOST_CLASS);
            return;
        }
        // A local reference ends with the native call that made it; the global one keeps cls_
        // usable in later calls and on other threads.
        cls_ = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }

    bool CallVoid(const char* method) override {
        JNIEnv* env = Env();
        jmethodID mid = Lookup(env, method, "()V");
        if (!mid) return false;
        env->CallStaticVoidMethod(cls_, mid);
        return !ClearPending(env);
    }

    bool CallVoidLong(const char* method, long long value) override {
        JNIEnv* env = Env();
        jmethodID mid = Lookup(env, method, "(J)V");
        if (!mid) return false;
        // The argument goes through a variadic call, so it must already have the exact type that J
        // stands for, a 64-bit jlong.
        env->CallStaticVoidMethod(cls_, mid, static_cast<jlong>(value));
        return !ClearPending(env);
    }

    std::optional<int> CallInt(const char* method) override {
        JNIEnv* env = Env();
        jmethodID mid = Lookup(env, method, "()I");
        if (!mid) return std::nullopt;
        jint v = env->CallStaticIntMethod(cls_, mid);
        // An empty optional means the call failed, which keeps failure apart from a Java method
        // that returns 0.
        if (ClearPending(env)) return std::nullopt;
        return static_cast<int>(v);
    }

    std::optional<std::string> CallString(const char* method) override {
        JNIEnv* env = Env();
        jmethodID mid = Lookup(env, method, "()Ljava/lang/String;");
        if (!mid) return std::nullopt;
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls_, mid));
        if (ClearPending(env)) return std::nullopt;
        // A Java null is a successful call with an empty text; only a failed lookup or an
        // exception gives nullopt.
        if (!s) return std::string();
        std::string out;
        // These bytes are JNI's modified UTF-8, not the GB2312 that jstringTostring() produces.
        const char* chars = env->GetStringUTFChars(s, nullptr);
        if (!ClearPending(env) && chars) {
            out = chars;
            env->ReleaseStringUTFChars(s, chars);
        }
        env->DeleteLocalRef(s);
        return out;
    }

  private:
    JNIEnv* Env() {
        JNIEnv* env = nullptr;
        if (!vm_) return nullptr;
        // A JNIEnv belongs to one thread, so it is asked for on each call and not stored. A thread
        // the VM does not know yet is attached first.
        if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
            if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
        }
        return env;
    }

    jmethodID Lookup(JNIEnv* env, const char* method, const char* sig) {
        // Testing env here lets the callers test only the method ID: a non-null ID also means that
        // env and cls_ are usable.
        if (!env || !cls_) return nullptr;
        jmethodID mid = env->GetStaticMethodID(cls_, method, sig);
        if (ClearPending(env) || !mid) {
            gx::Log("######## host method %s %s not found ##########", method, sig);
            return nullptr;
        }
        return mid;
    }

    JavaVM* vm_ = nullptr;
    jclass cls_ = nullptr;
};

// Installs the JNI port for the rest of the process.
inline void InstallJniHostPort(JavaVM* vm, JNIEnv* env) {
    // The first call fixes the port, including the result of its class lookup; later calls ignore
    // their arguments and install the same object again.
    static JniHostPort* port = nullptr;
    if (!port) port = new JniHostPort(vm, env);
    SetHostPort(port);
}

}  // namespace skybolt_jni

// The VM finds this function by its name, which spells out the Java package, class and method, so
// it must change together with the Java side. The jclass parameter means the Java method is
// static.
extern "C" JNIEXPORT void JNICALL Java_com_vk_brontel_mbrontel_FromJavaZulExitGame(JNIEnv*, jclass,
                                                                                   jboolean confirmed) {
    FromJavaZulExitGame(confirmed == JNI_TRUE);
}
