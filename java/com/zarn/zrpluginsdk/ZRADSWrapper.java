package com.zarn.zrpluginsdk;

import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The ads wrapper "InitAds" returns. Loads finish after the unit's delay on
 * the plug-in's own thread, which makes every callback to the listener; the
 * fill rate decides which loads fill, spread evenly over the unit's loads. A
 * shown full-screen ad runs for its seconds and reports its end; a banner
 * only keeps its place (the desktop runtime has no views).
 */
public final class ZRADSWrapper {
    static final class UnitConfig {
        String kind = "banner";
        double loadDelay = 1;
        double fillRate = 1;
        boolean permission = true;
        double seconds = 5;
        float reward = 1;
    }

    static final class Unit {
        UnitConfig cfg;
        boolean loading, loaded, visible;
        int loads, x, y;
    }

    private final Map<String, UnitConfig> config = new HashMap<>();
    private final Map<String, Unit> units = new HashMap<>();
    private final ZRADSListener listener;
    private final float scaleFactor;
    private final ScheduledExecutorService thread = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "zrpluginsdk-ads");
        t.setDaemon(true);
        return t;
    });

    @SuppressWarnings("unchecked")
    ZRADSWrapper(String text, float scaleFactor, ZRADSListener listener) {
        this.listener = listener;
        this.scaleFactor = scaleFactor;
        Map<String, Object> doc = Json.object(text, "the ads configuration");
        for (Map.Entry<String, Object> e : doc.entrySet()) {
            if (!e.getKey().equals("units"))
                throw new IllegalArgumentException("the ads configuration has an unknown key \"" + e.getKey() + "\"");
            if (!(e.getValue() instanceof Map)) throw new IllegalArgumentException("\"units\" must be an object");
            for (Map.Entry<String, Object> u : ((Map<String, Object>) e.getValue()).entrySet())
                config.put(u.getKey(), parseUnit(u.getKey(), u.getValue()));
        }
        if (config.isEmpty()) throw new IllegalArgumentException("the ads configuration names no unit");
    }

    private static double number(String where, Object v, double lo, double hi) {
        if (!(v instanceof Double)) throw new IllegalArgumentException(where + " must be a number");
        double d = (Double) v;
        if (!(d >= lo && d <= hi)) throw new IllegalArgumentException(where + " must be between " + lo + " and " + hi);
        return d;
    }

    @SuppressWarnings("unchecked")
    private static UnitConfig parseUnit(String name, Object v) {
        String at = "unit \"" + name + "\"";
        if (!(v instanceof Map)) throw new IllegalArgumentException(at + " must be an object");
        Map<String, Object> m = (Map<String, Object>) v;
        if (!m.containsKey("kind")) throw new IllegalArgumentException(at + " has no \"kind\"");
        UnitConfig u = new UnitConfig();
        for (Map.Entry<String, Object> e : m.entrySet()) {
            String where = at + " \"" + e.getKey() + "\"";
            Object value = e.getValue();
            switch (e.getKey()) {
                case "kind":
                    if (!"banner".equals(value) && !"interstitial".equals(value) && !"rewarded".equals(value))
                        throw new IllegalArgumentException(where + " must be \"banner\", \"interstitial\" or \"rewarded\"");
                    u.kind = (String) value;
                    break;
                case "loadDelay": u.loadDelay = number(where, value, 0, 600); break;
                case "fillRate": u.fillRate = number(where, value, 0, 1); break;
                case "permission":
                    if (!(value instanceof Boolean)) throw new IllegalArgumentException(where + " must be true or false");
                    u.permission = (Boolean) value;
                    break;
                case "size":
                    if (!(value instanceof List) || ((List<?>) value).size() != 2)
                        throw new IllegalArgumentException(where + " must be [width, height]");
                    number(where, ((List<?>) value).get(0), 1, 4096);
                    number(where, ((List<?>) value).get(1), 1, 4096);
                    break;
                case "seconds": u.seconds = number(where, value, 0.1, 600); break;
                case "reward": u.reward = (float) number(where, value, 0, 1e6); break;
                default: throw new IllegalArgumentException(at + " has an unknown key \"" + e.getKey() + "\"");
            }
        }
        return u;
    }

    private UnitConfig find(String name) {
        UnitConfig c = config.get(name);
        if (c == null && name.endsWith("-zh")) c = config.get(name.substring(0, name.length() - 3));
        return c;
    }

    // The n-th load (from 1) fills when it brings the filled loads up to the
    // rate's share of n, rounded up: 0.75 fills, fills, fills, fails.
    static boolean fills(double rate, int n) {
        return Math.ceil(n * rate - 1e-9) > Math.ceil((n - 1) * rate - 1e-9);
    }

    private void later(double seconds, Runnable r) {
        thread.schedule(r, Math.round(seconds * 1000), TimeUnit.MILLISECONDS);
    }

    private synchronized Unit unit(String name) {
        return units.computeIfAbsent(name, n -> {
            Unit u = new Unit();
            u.cfg = find(n);
            return u;
        });
    }

    public float getScaleFactor() { return scaleFactor; }

    public void Create(String name) { unit(name); }

    public void CreateCustom(String name, int x, int y, int width, int height) {
        Unit u = unit(name);
        synchronized (this) { u.x = x; u.y = y; }
    }

    public void LoadAds(String name) {
        Unit u = unit(name);
        final boolean filled;
        final double delay;
        synchronized (this) {
            if (u.loading || u.loaded) return;
            u.loading = true;
            u.loads++;
            filled = u.cfg != null && fills(u.cfg.fillRate, u.loads);
            delay = u.cfg != null ? u.cfg.loadDelay : 1;
        }
        later(delay, () -> {
            synchronized (this) {
                u.loading = false;
                u.loaded = filled;
            }
            if (filled) listener.onAdLoaded(name);
            else listener.onAdFailedToLoad(name, u.cfg == null ? "no such unit" : "no fill");
        });
    }

    public void ShowAds(String name) {
        Unit u = unit(name);
        synchronized (this) {
            if (!u.loaded || u.cfg == null) return;
            if (u.cfg.kind.equals("banner")) { u.visible = true; return; }
            u.loaded = false;
        }
        final boolean rewarded = u.cfg.kind.equals("rewarded");
        later(0, () -> { listener.onAdOpened(name); listener.onAdStarted(name); });
        later(u.cfg.seconds, () -> {
            listener.onAdCompleted(name);
            if (rewarded) listener.onAdRewarded(name, "complete", u.cfg.reward);
            listener.onAdClosed(name);
        });
    }

    public void HideAds(String name) {
        Unit u = unit(name);
        synchronized (this) { u.visible = false; }
    }

    public synchronized boolean AdsIsReady(String name) { return unit(name).loaded; }

    public void ForceUpdatePosition(String name, int x, int y) {
        Unit u = unit(name);
        synchronized (this) { u.x = x; u.y = y; }
    }

    public synchronized void Destory(String name) { units.remove(name); }

    public synchronized boolean IsPermission(String name) {
        UnitConfig c = find(name);
        return c != null && c.permission;
    }

    /** Whether the banner `name` is shown (for the desktop's checks). */
    public synchronized boolean IsVisible(String name) {
        Unit u = units.get(name);
        return u != null && u.visible && u.loaded;
    }
}
