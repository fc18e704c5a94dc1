package com.zarn.zrpluginsdk;

import com.zarn.engine.ZarnPlayer;

/**
 * The plug-in's entry points, called by the game on its main thread. Ad
 * callbacks come from the plug-in's own thread; analytics go to a log in the
 * game's data folder; the channel is the system property "zarn.channel"
 * ("desktop" when unset).
 */
public final class ZRPluginSDK {
    private static ZRADSWrapper ads;
    private static boolean otherSDKStarted;

    private ZRPluginSDK() {}

    public static synchronized ZRADSWrapper InitAds(String config, float scaleFactor, ZRADSListener listener) {
        if (listener == null) throw new NullPointerException("InitAds needs a listener");
        ads = new ZRADSWrapper(config, scaleFactor > 0 ? scaleFactor : 1, listener);
        return ads;
    }

    public static ZRAnalysisWrapper InitAnalysis(String config) {
        String name = ZRAnalysisWrapper.fileName(config);
        String folder;
        try {
            folder = ZarnPlayer.persistentDataPath();
        } catch (UnsatisfiedLinkError e) {
            folder = "";
        }
        return new ZRAnalysisWrapper(ZRAnalysisWrapper.in(folder, name));
    }

    public static synchronized ZROtherSDKWrapper InitOtherSDK(String config) {
        Json.object(config, "the other-SDK configuration");
        otherSDKStarted = true;
        return new ZROtherSDKWrapper();
    }

    public static void ExiteGame() {
        ZarnPlayer.quit();
    }

    public static String GetChannelName() {
        return System.getProperty("zarn.channel", "desktop");
    }
}
