package com.zarn.zrpluginsdk;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.HashMap;
import java.util.Map;

/**
 * The analytics wrapper "InitAnalysis" returns: each "CustomEvent" appends
 * one JSON line to the log in the game's data folder,
 * {"event": name, "params": {key: text or number} or null, "time": UTC}.
 */
public final class ZRAnalysisWrapper {
    private final Path file;

    ZRAnalysisWrapper(Path file) {
        this.file = file;
    }

    static String fileName(String text) {
        Map<String, Object> doc = Json.object(text, "the analytics configuration");
        String name = "analytics.log";
        for (Map.Entry<String, Object> e : doc.entrySet()) {
            if (!e.getKey().equals("file"))
                throw new IllegalArgumentException("the analytics configuration has an unknown key \"" + e.getKey() + "\"");
            if (!(e.getValue() instanceof String))
                throw new IllegalArgumentException("the analytics configuration's \"file\" must be text");
            name = (String) e.getValue();
        }
        if (name.isEmpty() || name.equals(".") || name.equals("..") || name.matches(".*[/\\\\:\\x00].*"))
            throw new IllegalArgumentException("the analytics configuration's \"file\" must be a plain file name, not \"" + name + "\"");
        return name;
    }

    public String getFile() { return file.toString(); }

    private static String number(double d) {
        if (d == Math.rint(d) && Math.abs(d) < 1e15) return Long.toString((long) d);
        return Double.toString(d);
    }

    public synchronized void CustomEvent(String event, HashMap<Object, Object> params) throws IOException {
        StringBuilder b = new StringBuilder("{\"event\":").append(Json.quote(event)).append(",\"params\":");
        if (params == null) {
            b.append("null");
        } else {
            b.append('{');
            boolean first = true;
            for (Map.Entry<Object, Object> e : params.entrySet()) {
                if (!first) b.append(',');
                first = false;
                b.append(Json.quote(String.valueOf(e.getKey()))).append(':');
                Object v = e.getValue();
                if (v instanceof Number && Double.isFinite(((Number) v).doubleValue()))
                    b.append(number(((Number) v).doubleValue()));
                else b.append(v == null ? "null" : Json.quote(v.toString()));
            }
            b.append('}');
        }
        b.append(",\"time\":\"").append(Instant.now().truncatedTo(ChronoUnit.SECONDS)).append("\"}\n");
        if (file.getParent() != null) file.getParent().toFile().mkdirs();
        try (Writer w = new OutputStreamWriter(new FileOutputStream(file.toFile(), true), StandardCharsets.UTF_8)) {
            w.write(b.toString());
        }
    }

    static Path in(String folder, String name) {
        return folder == null || folder.isEmpty() ? Paths.get(name) : Paths.get(folder, name);
    }
}
