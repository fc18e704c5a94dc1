package com.zarn.test;

import com.zarn.zrpluginsdk.ZRADSListener;
import java.lang.ref.WeakReference;
import java.util.HashMap;

/** A Java class for the bridge's tests: one of each kind of call the bridge makes. */
public class BridgeProbe {
    public static String version = "1.2";
    public static int answer = 42;
    public static float ratio = 0.5f;
    public static BridgeProbe shared = new BridgeProbe("shared");
    public static BridgeProbe none = null;

    private static WeakReference<Object> kept;
    private static WeakReference<Object> keptObject;
    private final String name;

    public BridgeProbe(String name) {
        this.name = name;
    }

    public static int Add(int a, int b) {
        return a + b;
    }

    public static String Describe(String s, int i, float f, double d, boolean b) {
        return s + "|" + i + "|" + f + "|" + d + "|" + b;
    }

    public static BridgeProbe Make(String name) {
        return new BridgeProbe(name);
    }

    public String Greet(String who) {
        return name + " greets " + who;
    }

    public String Name() {
        return name;
    }

    public String Echo(String s, int i, float f, double d, boolean b) {
        return name + ":" + Describe(s, i, f, d, b);
    }

    public static String Take(Object o) {
        return o == null ? "null" : o.getClass().getName();
    }

    public static String TakeAny(Object o) {
        return Take(o);
    }

    /** The overload a string (or a java.lang.String object) must reach. */
    public static String Take(String s) {
        return "text " + s;
    }

    public static String Same(BridgeProbe a, BridgeProbe b) {
        return a == b ? "same" : "different";
    }

    public static void Fail(String message) {
        throw new IllegalStateException(message);
    }

    public static String Nothing() {
        return null;
    }

    /** Calls the listener from a new Java thread, as a plug-in does. */
    public static void LoadLater(ZRADSListener l, String unit) {
        Thread t = new Thread(() -> {
            l.onAdLoaded(unit);
            l.onAdRewarded(unit, "complete", 2.5f);
        }, "probe-callback");
        t.start();
    }

    private static ZRADSListener held;

    public static int Length(String s) {
        return s.length();
    }

    /** Keeps the listener for CallHeld. */
    public static void Hold(ZRADSListener l) {
        held = l;
    }

    public static void CallHeld(String unit) {
        held.onAdLoaded(unit);
    }

    public static void LoadNow(ZRADSListener l, String unit) {
        l.onAdLoaded(unit);
    }

    /** Keeps only a weak hold on the listener. */
    public static void Keep(ZRADSListener l) {
        kept = new WeakReference<>(l);
    }

    /** Keeps only a weak hold on the object. */
    public static void KeepObject(Object o) {
        keptObject = new WeakReference<>(o);
    }

    /** Whether the weakly held listener and object have been collected. */
    public static boolean Collect() {
        System.gc();
        return (kept == null || kept.get() == null) && (keptObject == null || keptObject.get() == null);
    }

    public static Recorder NewRecorder() {
        return new Recorder();
    }

    /** Takes "CustomEvent" calls as the analytics wrapper does and answers what it got. */
    public static class Recorder {
        private String event;
        private HashMap<Object, Object> params;
        private boolean called;

        public void CustomEvent(String event, HashMap<Object, Object> params) {
            this.event = event;
            this.params = params;
            this.called = true;
        }

        public String Event() { return called ? event : null; }

        public boolean ParamsAreNull() { return called && params == null; }

        public int Size() { return params == null ? -1 : params.size(); }

        /** "java.lang.String:3", "java.lang.Double:12.5", or "absent". */
        public String Entry(String key) {
            if (params == null || !params.containsKey(key)) return "absent";
            Object v = params.get(key);
            return (v == null ? "null" : v.getClass().getName()) + ":" + v;
        }
    }
}
