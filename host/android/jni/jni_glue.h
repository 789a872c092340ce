// Shared pieces of the Android-side library: the Java VM and string helpers.
#pragma once

#include <jni.h>

#include <string>

namespace skybolt::jni {

JavaVM* Vm();
// Keeps the VM and installs the game's JNI host port (the game's calls to the host class).
void Start(JavaVM* vm);
// The JNI environment of this thread; null without a VM.
JNIEnv* Env();
// The UTF-8 characters of a Java string; "" for null or on failure (the exception is cleared).
std::string JStringToUtf8(JNIEnv* env, jstring s);
// The bytes of a Java string in GB2312 (the game's jstringTostring).
std::string JStringToGbBytes(JNIEnv* env, jstring s);

}  // namespace skybolt::jni
