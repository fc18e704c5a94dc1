package com.zarn.zrpluginsdk;

/** What the plug-in reports about the ad units, each named as it was created. */
public interface ZRADSListener {
    void onAdLoaded(String adsID);
    void onAdFailedToLoad(String adsID, String errorReason);
    void onAdStarted(String adsID);
    void onAdOpened(String adsID);
    void onAdClosed(String adsID);
    void onAdLeftApplication(String adsID);
    void onAdRewarded(String adsID, String type, float amount);
    void onAdCompleted(String adsID);
}
