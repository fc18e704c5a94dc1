package com.zarn.zrpluginsdk;

/** The other-SDK wrapper "InitOtherSDK" returns: there are no other SDKs on the desktop; calls are logged. */
public final class ZROtherSDKWrapper {
    public void CustomMethod(String sdkName, String methodName) {
        System.err.println("zrpluginsdk: CustomMethod " + sdkName + "." + methodName);
    }
}
