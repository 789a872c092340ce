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
// The characters of a Java string in standard UTF-8 (a surrogate pair becomes one four-byte character, a
// lone surrogate U+FFFD); "" for null or on failure (the exception is cleared).
std::string JStringToUtf8(JNIEnv* env, jstring s);
// A Java string of UTF-8 text (bytes that start no character become U+FFFD).
jstring Utf8ToJString(JNIEnv* env, const std::string& utf8);
// How many times the graphics context was rebuilt (test hosts).
int ContextRestores();
// The bytes of a Java string in GB2312 (the game's jstringTostring).
std::string JStringToGbBytes(JNIEnv* env, jstring s);

}  // namespace skybolt::jni
