// The calls between the game and its host application.
//
// Game → host: each ToJava_… / sg_C_… function logs and forwards to the installed GHostPort. The
// desktop (and every run without a host) uses the built-in local port: every call is a no-op with the
// neutral answer (channel "desktop", music preference 0), and asking to end the game after the exit
// prompt was confirmed answers at once with FromJavaZulExitGame(true).
//
// The Android library installs a JNI port (GHostBridgeJni.h) that calls the static methods of the
// host class; the host answers through the native Java_…_FromJavaZulExitGame callback.
#pragma once

#include <optional>
#include <string>

// The host class as a JNI class path; a build may override it with the same value.
#ifndef SKYBOLT_HOST_CLASS
#define SKYBOLT_HOST_CLASS "com/vk/brontel/mbrontel"
#endif

class GHostPort {
  public:
    virtual ~GHostPort() = default;
    // Each returns false / nullopt when the host method is missing or the call failed.
    virtual bool CallVoid(const char* method) = 0;                       // "()V"
    virtual bool CallVoidLong(const char* method, long long value) = 0;  // "(J)V"
    virtual std::optional<int> CallInt(const char* method) = 0;          // "()I"
    // "()Ljava/lang/String;": the UTF-8 characters; a null Java string gives "".
    virtual std::optional<std::string> CallString(const char* method) = 0;
    // True for the local (desktop) port: the exit flow answers itself.
    virtual bool IsLocal() const { return false; }
};

// The port used now; never null (the local port when none is installed).
GHostPort& HostPort();
// Installs a port (not owned); null restores the local port.
void SetHostPort(GHostPort* port);

// ---- game to host
void ToJava_EndGame();
void ToJava_ReadyEndZulGame();
void ToJava_OpenVibrate();  // 300 ms
std::string sg_C_GetChannelID();
int sg_C_GetMusicEnable();  // 0 no preference, 1 music on, anything else music off
void ToJava_MoreGame();
void ToJava_PhoneCustomerSer();
std::string sg_C_GetAppId();  // never logged

// ---- host to game: the exit answer. Ends the game only while the exit prompt (tag 15) shows.
void FromJavaZulExitGame(bool confirmed);
