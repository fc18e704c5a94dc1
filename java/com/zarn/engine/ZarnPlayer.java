package com.zarn.engine;

/**
 * The engine's player class as the Java side sees it: the activity (on the
 * desktop an object that stands for it), the game's data folder, the message
 * path to named scene objects and the way to end the run.
 */
public final class ZarnPlayer {
    public static Object currentActivity = new Object();

    private ZarnPlayer() {}

    /** The folder the game keeps its files in. */
    public static native String persistentDataPath();

    /** Calls {@code method} with {@code text} on the scene object {@code object}, on the game's main thread. */
    public static native void sendMessage(String object, String method, String text);

    /** Ends the run after the current frame. */
    public static native void quit();
}
