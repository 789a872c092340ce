package com.vk.brontel;

/**
 * The host class as the desktop JVM sees it: the same class path and static methods as the Android
 * activity, but every call from the game is only counted, so tests can check what the game asked for.
 */
public final class mbrontel {
    private mbrontel() {}

    public static int endGameCalls, readyEndCalls, moreGameCalls, customerCalls, channelCalls, appKeyCalls;
    public static int vibrateCalls, musicCalls;
    public static long lastVibrateMs = -1;
    /** The answer FromC_getMusicEnable gives (0: no preference, 1: on, other: off). */
    public static int musicAnswer = 0;
    public static String channelAnswer = "desktop";

    public static void FromC_endGame() { endGameCalls++; }

    public static void FromC_ReadyEndZulGame() { readyEndCalls++; }

    public static void FromC_Vibrate(long ms) {
        vibrateCalls++;
        lastVibrateMs = ms;
    }

    public static String FromC_getChannelID() {
        channelCalls++;
        return channelAnswer;
    }

    public static int FromC_getMusicEnable() {
        musicCalls++;
        return musicAnswer;
    }

    public static void FromC_moreGame() { moreGameCalls++; }

    public static void FromC_PhoneCustomerSer() { customerCalls++; }

    public static String FromC_getAppkey() {
        appKeyCalls++;
        return "";
    }

    /** The host's answer to the game's exit request. */
    public static native void FromJavaZulExitGame(boolean confirmed);
}
