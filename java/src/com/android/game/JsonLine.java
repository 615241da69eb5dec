package com.android.game;

/** One JSON object written on one line: the records of the analytics and platform logs. */
final class JsonLine {
    private final StringBuilder text = new StringBuilder("{");

    JsonLine put(String key, String value) {
        separator();
        quote(key);
        text.append(':');
        if (value == null) text.append("null");
        else quote(value);
        return this;
    }

    JsonLine put(String key, long value) {
        separator();
        quote(key);
        text.append(':').append(value);
        return this;
    }

    JsonLine put(String key, double value) {
        separator();
        quote(key);
        text.append(':');
        text.append(Double.isFinite(value) ? Double.toString(value) : "null");
        return this;
    }

    JsonLine put(String key, boolean value) {
        separator();
        quote(key);
        text.append(':').append(value);
        return this;
    }

    @Override
    public String toString() { return text.toString() + "}"; }

    private void separator() {
        if (text.length() > 1) text.append(',');
    }

    private void quote(String value) {
        text.append('"');
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            switch (c) {
                case '"': text.append("\\\""); break;
                case '\\': text.append("\\\\"); break;
                case '\n': text.append("\\n"); break;
                case '\r': text.append("\\r"); break;
                case '\t': text.append("\\t"); break;
                case '\b': text.append("\\b"); break;
                case '\f': text.append("\\f"); break;
                default:
                    if (c < 0x20 || (Character.isSurrogate(c) && !validSurrogate(value, i))) {
                        text.append(String.format("\\u%04x", (int) c));
                    } else {
                        text.append(c);
                    }
            }
        }
        text.append('"');
    }

    private static boolean validSurrogate(String value, int i) {
        char c = value.charAt(i);
        if (Character.isHighSurrogate(c)) return i + 1 < value.length() && Character.isLowSurrogate(value.charAt(i + 1));
        return i > 0 && Character.isHighSurrogate(value.charAt(i - 1));
    }
}
