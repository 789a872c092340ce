/*
 * Forwards the game's requests to its host by method name through one replaceable port, and logs
 * whether each call succeeded. Callers go through HostPort(), which falls back to the local port,
 * so they need no null check. The exit request is the one that expects an answer later, and that
 * arrives through FromJavaZulExitGame.
 */
#include "Common/GHostBridge.h"

#include "Manager/GPayManager.h"
#include "gx/core.h"

namespace {

// No host: every call succeeds locally with the neutral answer.
class LocalHostPort : public GHostPort {
  public:
    bool CallVoid(const char*) override { return true; }
    bool CallVoidLong(const char*, long long) override { return true; }
    std::optional<int> CallInt(const char*) override { return 0; }
    // An unknown name gets an empty string, not nullopt, so it still counts as a successful call
    // and is logged as ok.
    std::optional<std::string> CallString(const char* method) override {
        if (std::string(method) == "FromC_getChannelID") return std::string("desktop");
        return std::string();
    }
    bool IsLocal() const override { return true; }
};

LocalHostPort g_local;
GHostPort* g_port = nullptr;

void LogVoid(const char* name, bool ok) {
    if (ok)
        gx::Log("%s   ---ok ", name);
    else
        gx::Log("%s ---error ", name);
}

}  // namespace

GHostPort& HostPort() {
    return g_port ? *g_port : g_local;
}

void SetHostPort(GHostPort* port) {
    // Only the pointer is kept: the port must outlive its use here, or be replaced with null
    // before it is destroyed.
    g_port = port;
}

void ToJava_EndGame() {
    gx::Log("########### ToJava_EndGame() 000000 ############");
    LogVoid("ToJava_EndGame", HostPort().CallVoid("FromC_endGame"));
}

void ToJava_ReadyEndZulGame() {
    // Fetched once, so the port that was asked is also the one whose IsLocal decides below. With
    // the local port the answer runs inside this call, before it returns.
    GHostPort& port = HostPort();
    LogVoid("ToJava_ReadyEndZulGame", port.CallVoid("FromC_ReadyEndZulGame"));
    // Without a host there is no second dialog: the player's confirmation is the answer.
    if (port.IsLocal()) FromJavaZulExitGame(true);
}

void ToJava_OpenVibrate() {
    const long long ms = 300;
    gx::Log("########### %s---> Vibrate to enter java: time = %lld #############", SKYBOLT_HOST_CLASS, ms);
    LogVoid("ToJava_OpenVibrate", HostPort().CallVoidLong("FromC_Vibrate", ms));
}

std::string sg_C_GetChannelID() {
    std::optional<std::string> s = HostPort().CallString("FromC_getChannelID");
    LogVoid("sg_C_GetChannelID", s.has_value());
    // A failed call and a host that answers "" look the same to the caller; only the log tells
    // them apart.
    return s.value_or(std::string());
}

int sg_C_GetMusicEnable() {
    std::optional<int> v = HostPort().CallInt("FromC_getMusicEnable");
    LogVoid("sg_C_GetMusicEnable", v.has_value());
    // A failed call gives 0, the same value as no preference.
    return v.value_or(0);
}

void ToJava_MoreGame() {
    LogVoid("ToJava_MoreGame", HostPort().CallVoid("FromC_moreGame"));
}

void ToJava_PhoneCustomerSer() {
    LogVoid("ToJava_PhoneCustomerSer", HostPort().CallVoid("FromC_PhoneCustomerSer"));
}

std::string sg_C_GetAppId() {
    std::optional<std::string> s = HostPort().CallString("FromC_getAppkey");
    LogVoid("sg_C_GetAppId", s.has_value());  // the key itself is never logged
    return s.value_or(std::string());
}

void FromJavaZulExitGame(bool confirmed) {
    // Without a pay manager the answer is dropped.
    if (GPayManager* pay = GSingleton<GPayManager>::Peek()) pay->ExitGameByZul(confirmed);
}
