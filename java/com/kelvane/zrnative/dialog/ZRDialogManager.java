package com.kelvane.zrnative.dialog;

import com.zarn.engine.ZarnPlayer;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The native dialogs. Each dialog gets an id; its end goes to the scene
 * object "ZRDialogManager" as "OnSubmit" (confirmed) or "OnCancel" with the
 * id as decimal text, through the engine's message path. The desktop
 * runtime has no windows of its own: a dialog stays open until Submit or
 * Cancel ends it (as its buttons would).
 */
public final class ZRDialogManager {
    static final class Dialog {
        final String title, message, ok, close;

        Dialog(String title, String message, String ok, String close) {
            this.title = title;
            this.message = message;
            this.ok = ok;
            this.close = close;
        }
    }

    private static final Map<Integer, Dialog> open = new LinkedHashMap<>();
    private static int nextId = 1;

    private ZRDialogManager() {}

    private static synchronized int show(Dialog d) {
        int id = nextId++;
        open.put(id, d);
        return id;
    }

    public static int ZRShowDialog(String title, String message) {
        return show(new Dialog(title, message, "", ""));
    }

    public static int ZRShowDialogClose(String title, String message, String close) {
        return show(new Dialog(title, message, "", close));
    }

    public static int ZRShowDialogOK(String title, String message, String ok, String close) {
        return show(new Dialog(title, message, ok, close));
    }

    /** Closes a dialog from the game side: no message is sent. */
    public static synchronized void ZRDissmissDialog(int id) {
        open.remove(id);
    }

    private static void end(int id, String method) {
        synchronized (ZRDialogManager.class) {
            if (open.remove(id) == null) return;
        }
        ZarnPlayer.sendMessage("ZRDialogManager", method, Integer.toString(id));
    }

    /** The confirm button of dialog `id`. */
    public static void Submit(int id) { end(id, "OnSubmit"); }

    /** The closing button of dialog `id`. */
    public static void Cancel(int id) { end(id, "OnCancel"); }

    public static synchronized int OpenCount() { return open.size(); }

    /** The title of dialog `id`, or null when it is not open. */
    public static synchronized String Title(int id) {
        Dialog d = open.get(id);
        return d == null ? null : d.title;
    }
}
