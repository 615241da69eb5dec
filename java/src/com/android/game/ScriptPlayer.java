package com.android.game;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.io.Writer;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;

/**
 * Plays a player script (see java/README.md, "Player scripts"): each start of the game is a child
 * process of this one, driven frame by frame over its standard input (`--driven`), so the script
 * can wait for log lines, quit and start again on the same data folder, move the clock between
 * starts and kill the process outright. Everything the game writes goes to OUT/log.txt and to this
 * process's standard error, with the player's own marks as lines beginning with "@".
 */
final class ScriptPlayer {
    /** Frames a wait for a log line or an object takes when the script gives none. */
    static final int DEFAULT_WITHIN = 600;
    /** A child that answers nothing for this long is taken for hung. */
    private static final long ANSWER_SECONDS = 120;

    /** A script line cut into words; quoted words keep their spaces. */
    static List<String> words(String line) {
        List<String> out = new ArrayList<>();
        StringBuilder word = null;
        boolean quoted = false;
        for (int i = 0; i < line.length(); i++) {
            char c = line.charAt(i);
            if (quoted) {
                if (c == '"') quoted = false;
                else if (c == '\\' && i + 1 < line.length()) word.append(line.charAt(++i));
                else word.append(c);
            } else if (c == '"') {
                if (word == null) word = new StringBuilder();
                quoted = true;
            } else if (Character.isWhitespace(c)) {
                if (word != null) out.add(word.toString());
                word = null;
            } else if (c == '#' && word == null) {
                break;
            } else {
                if (word == null) word = new StringBuilder();
                word.append(c);
            }
        }
        if (quoted) throw new IllegalArgumentException("a quote is not closed");
        if (word != null) out.add(word.toString());
        return out;
    }

    private final List<String> script;
    private final Path scriptFile;
    private final Path out;
    private final Path data;
    private final List<String> gameArguments;
    private final Map<String, String> settings = new TreeMap<>();
    private long clockOffset;
    // A replayed run's clock: where the first start's stands (-1: the real clock), and the frames
    // of every start so far, by which the next start's stands further on.
    private long fixedClockMillis;
    private long framesPlayed;
    private Process child;
    private PrintStream childInput;
    private BlockingQueue<String> childLines;
    private Writer log;
    private long frame;  // frames of the current start
    private int starts;
    private int checkpoints;
    // The lines of this start, and where "until" looks from: after the line the last one found.
    private final List<String> seen = new ArrayList<>();
    private int searchFrom;
    // Checking only: every line is read and its arguments checked, and nothing runs.
    private final boolean dryRun;
    private boolean dryRunning;

    private ScriptPlayer(Path scriptFile, List<String> script, Path out, Path data, List<String> gameArguments,
                         boolean dryRun, long fixedClockMillis) {
        this.dryRun = dryRun;
        this.fixedClockMillis = fixedClockMillis;
        this.scriptFile = scriptFile;
        this.script = script;
        this.out = out;
        this.data = data;
        this.gameArguments = gameArguments;
    }

    /** Plays the file; answers the exit status: 0 played whole, 1 a step failed, 2 a bad script. */
    static int play(String file, String outFolder, String dataFolder, List<String> gameArguments, boolean dryRun,
                    long fixedClockMillis) {
        Path scriptFile = Paths.get(file);
        List<String> lines;
        try {
            lines = Files.readAllLines(scriptFile, StandardCharsets.UTF_8);
        } catch (IOException e) {
            System.err.println("solvane: cannot read the script " + file + ": " + e.getMessage());
            return 2;
        }
        String name = scriptFile.getFileName().toString().replaceFirst("\\.[^.]*$", "");
        Path out = Paths.get(outFolder != null ? outFolder : "e2e/" + name).toAbsolutePath();
        if (dataFolder == null && !dryRun) {
            System.err.println("solvane: a script wants --data DIR: its starts share that folder");
            return 2;
        }
        ScriptPlayer player = new ScriptPlayer(scriptFile, lines, out, Paths.get(dataFolder != null ? dataFolder : ".").toAbsolutePath(),
                                               gameArguments, dryRun, fixedClockMillis);
        if (dryRun) {
            try (Writer w = new java.io.StringWriter()) {
                player.log = w;
                return player.run();
            } catch (IOException e) {
                return 1;
            }
        }
        try {
            Files.createDirectories(out);
            try (Writer w = Files.newBufferedWriter(out.resolve("log.txt"), StandardCharsets.UTF_8)) {
                player.log = w;
                return player.run();
            }
        } catch (IOException e) {
            System.err.println("solvane: cannot write to " + out + ": " + e.getMessage());
            return 1;
        }
    }

    private int run() throws IOException {
        int number = 0;
        try {
            for (String line : script) {
                number++;
                List<String> w = words(line);
                if (w.isEmpty() || w.get(0).equals("expect")) continue;
                step(w);
            }
            if (isRunning()) end();
            mark("@done");
            return 0;
        } catch (IllegalArgumentException e) {
            mark("@error " + scriptFile.getFileName() + ":" + number + ": " + e.getMessage());
            stopChild();
            return 2;
        } catch (StepFailed e) {
            mark("@failed " + scriptFile.getFileName() + ":" + number + ": " + e.getMessage());
            stopChild();
            return 1;
        }
    }

    /** A step that could not be done: the script stops there. */
    private static final class StepFailed extends Exception {
        private static final long serialVersionUID = 1L;
        StepFailed(String message) { super(message); }
    }

    private void step(List<String> w) throws IOException, StepFailed {
        String command = w.get(0);
        switch (command) {
            case "setting":
                want(w, 2, 3);
                if (w.size() == 3) settings.put(w.get(1), w.get(2));
                else settings.remove(w.get(1));
                return;
            case "clock":
                if (w.size() == 3 && w.get(1).equals("at")) {
                    // clock at DATE: the fixed clock of a replayed run, from the next start on
                    long millis = DesktopClock.parseDate(w.get(2));
                    if (millis < 0) throw new IllegalArgumentException("clock at wants seconds since the epoch or a date such as 2026-01-01T10:00:00Z");
                    fixedClockMillis = millis;
                    framesPlayed = 0;
                    return;
                }
                want(w, 2, 2);
                clockOffset += seconds(w.get(1));
                return;
            case "checkpoint":
                want(w, 2, 2);
                checkpoint(w.get(1));
                return;
            case "start":
                want(w, 1, 1);
                if (isRunning()) throw new IllegalArgumentException("the game is running: quit or kill it first");
                start();
                return;
            case "quit":
                want(w, 1, 1);
                end();
                return;
            case "restart":
                want(w, 1, 1);
                if (isRunning()) end();
                start();
                return;
            case "kill":
                running();
                if (w.size() == 1) {
                    kill();
                    return;
                }
                // kill when TEXT [within N]
                if (!w.get(1).equals("when") || (w.size() != 3 && w.size() != 5)) {
                    throw new IllegalArgumentException("kill wants nothing or: when TEXT [within FRAMES]");
                }
                awaitLine(List.of(w.get(2)), within(w, 3), null, 0);
                kill();
                return;
            default:
                break;
        }
        running();
        switch (command) {
            case "wait":
                want(w, 2, 2);
                frames(count(w.get(1)));
                return;
            case "until": {
                // until TEXT [TEXT...] [within F]: any of the texts
                boolean limited = w.size() >= 4 && w.get(w.size() - 2).equals("within");
                List<String> texts = w.subList(1, limited ? w.size() - 2 : w.size());
                if (texts.isEmpty()) throw new IllegalArgumentException("until wants a text");
                awaitLine(texts, limited ? (int) count(w.get(w.size() - 1)) : DEFAULT_WITHIN, null, 0);
                return;
            }
            case "tap": {
                want(w, 2, 4);
                float[] at;
                if (w.size() == 3 && isNumber(w.get(1)) && isNumber(w.get(2))) {
                    at = new float[] {Float.parseFloat(w.get(1)), Float.parseFloat(w.get(2))};
                } else if (!isNumber(w.get(1))) {
                    at = objectCentre(w.get(1), within(w, 2));
                } else {
                    throw new IllegalArgumentException("tap wants X Y or an object's name");
                }
                send("tap " + at[0] + " " + at[1]);
                frames(2);
                return;
            }
            case "taps": {
                // taps X Y every F until TEXT [within N]: a tap every F frames until the log says TEXT
                if ((w.size() != 7 && w.size() != 9) || !isNumber(w.get(1)) || !isNumber(w.get(2)) || !w.get(3).equals("every")
                    || !w.get(5).equals("until")) {
                    throw new IllegalArgumentException("taps wants X Y every FRAMES until TEXT [within FRAMES]");
                }
                long every = count(w.get(4));
                if (every < 2) throw new IllegalArgumentException("taps: a tap takes 2 frames, so every wants 2 or more");
                awaitLine(List.of(w.get(6)), within(w, 7), "tap " + Float.parseFloat(w.get(1)) + " " + Float.parseFloat(w.get(2)), every);
                return;
            }
            case "find":
                want(w, 2, 4);
                objectCentre(w.get(1), within(w, 2));
                return;
            case "key":
                want(w, 2, 2);
                send("key " + count(w.get(1)));
                frames(2);
                return;
            default:
                throw new IllegalArgumentException("unknown command " + command);
        }
    }

    private void checkpoint(String name) throws IOException, StepFailed {
        if (!name.matches("[A-Za-z0-9_-]+")) throw new IllegalArgumentException("a checkpoint name is letters, digits, _ and -");
        checkpoints++;
        if (dryRun) return;
        String stem = String.format("%02d_%s", checkpoints, name);
        Path shot = out.resolve(stem + ".png");
        Files.deleteIfExists(shot);
        // Between starts a checkpoint has no screen, only the data folder.
        if (child != null) {
            send("shot " + shot);
            frames(1);
        }
        // On a fixed clock the writes asked for are finished first, so each run copies the same file.
        if (child != null && fixedClockMillis >= 0) {
            send("sync");
            answer("@synced");
        }
        // The saved file as it stands: the writer replaces it whole, so a copy is never half of one.
        Path saved = data.resolve("files").resolve("_user.json");
        Path copy = out.resolve(stem + ".json");
        if (Files.isRegularFile(saved)) Files.copy(saved, copy, StandardCopyOption.REPLACE_EXISTING);
        else Files.deleteIfExists(copy);
        StringBuilder listing = new StringBuilder();
        try (java.util.stream.Stream<Path> files = Files.list(data.resolve("files"))) {
            for (Path f : (Iterable<Path>) files.sorted()::iterator) {
                listing.append(f.getFileName()).append(' ').append(Files.size(f)).append('\n');
            }
        } catch (IOException e) {
            listing.append("@unreadable ").append(e.getMessage()).append('\n');
        }
        Files.writeString(out.resolve(stem + ".files"), listing, StandardCharsets.UTF_8);
        mark("@checkpoint " + checkpoints + " " + name + " start " + starts + (child != null ? " frame " + frame : " (not running)"));
    }

    private float[] objectCentre(String name, int within) throws IOException, StepFailed {
        if (dryRun) return new float[] {0, 0};
        for (int waited = 0;; waited++) {
            send("rect " + name);
            String answer = answer("@rect");
            if (answer.equals("@rect unsupported")) {
                throw new StepFailed("this library reports no objects (a release build): tap at a position");
            }
            if (!answer.equals("@rect none")) {
                String[] r = answer.substring("@rect ".length()).split(" ");
                float x = Float.parseFloat(r[0]);
                float y = Float.parseFloat(r[1]);
                return new float[] {x + Float.parseFloat(r[2]) / 2, y + Float.parseFloat(r[3]) / 2};
            }
            if (waited >= within) throw new StepFailed("no visible object " + name + " within " + within + " frame(s)");
            frames(1);
        }
    }

    // With a tap, it is sent every `every` frames while the line is awaited.
    private void awaitLine(List<String> texts, int within, String tap, long every) throws IOException, StepFailed {
        if (dryRun) return;
        for (int waited = 0;; waited++) {
            for (; searchFrom < seen.size(); searchFrom++) {
                String line = seen.get(searchFrom);
                if (texts.stream().anyMatch(line::contains)) {
                    searchFrom++;
                    return;
                }
            }
            if (waited >= within) break;
            if (tap != null && waited % every == 0) send(tap);
            frames(1);
        }
        throw new StepFailed("the log did not say \"" + String.join("\" or \"", texts) + "\" within " + within + " frame(s)");
    }

    private void start() throws IOException, StepFailed {
        starts++;
        if (dryRun) {
            dryRunning = true;
            return;
        }
        frame = 0;
        seen.clear();
        searchFrom = 0;
        List<String> command = new ArrayList<>();
        command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
        // The game's own JVM options (heap and collector), kept beside the jar.
        Path options = Paths.get(System.getProperty("java.class.path")).toAbsolutePath().resolveSibling("jvm.options");
        if (Files.isRegularFile(options)) command.add("@" + options);
        // A player run without performance data (a test's, which must leave nothing in /tmp)
        // drives a game without it too.
        if (ManagementFactory.getRuntimeMXBean().getInputArguments().contains("-XX:-UsePerfData")) {
            command.add("-XX:-UsePerfData");
        }
        String libraryPath = System.getProperty("java.library.path");
        if (libraryPath != null) command.add("-Djava.library.path=" + libraryPath);
        for (Map.Entry<String, String> s : settings.entrySet()) command.add("-Dsolvane." + s.getKey() + "=" + s.getValue());
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(GameActivity.class.getName());
        command.addAll(gameArguments);
        command.add("--data");
        command.add(data.toString());
        command.add("--driven");
        String fixedAt = "";
        if (fixedClockMillis >= 0) {
            // The clock goes on from where the last start left it; the script's clock lines add to it.
            fixedAt = java.time.Instant.ofEpochMilli(fixedClockMillis + framesPlayed * DesktopClock.FRAME_NANOS / 1_000_000)
                          .toString();
            command.add("--fixed-clock");
            command.add(fixedAt);
        }
        if (clockOffset != 0) {
            command.add("--clock-offset");
            command.add(Long.toString(clockOffset));
        }
        mark("@start " + starts + (clockOffset != 0 ? " clock +" + clockOffset + " s" : "")
             + (fixedAt.isEmpty() ? "" : " fixed clock " + fixedAt));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        child = builder.start();
        childInput = new PrintStream(child.getOutputStream(), true, StandardCharsets.UTF_8);
        BlockingQueue<String> lines = new LinkedBlockingQueue<>();
        childLines = lines;
        Process reading = child;
        Thread reader = new Thread(() -> {
            try (BufferedReader r = new BufferedReader(new InputStreamReader(reading.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = r.readLine()) != null;) lines.add(line);
            } catch (IOException e) {
                lines.add("@reader " + e.getMessage());
            }
            lines.add("@exit");
        }, "script-reader");
        reader.setDaemon(true);
        reader.start();
        answer("@ready");
    }

    /** Runs n frames and waits until the game is ready for the next command. */
    private void frames(long n) throws IOException, StepFailed {
        if (n <= 0 || dryRun) return;
        send("frames " + n);
        answer("@ready");
        frame += n;
        framesPlayed += n;
    }

    private void send(String command) throws StepFailed {
        if (dryRun) return;
        childInput.println(command);
        if (childInput.checkError()) throw new StepFailed("the game stopped taking commands");
    }

    // Logs the lines the game writes until one starts with `prefix`, and answers it.
    private String answer(String prefix) throws IOException, StepFailed {
        while (true) {
            String line;
            try {
                line = childLines.poll(ANSWER_SECONDS, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new StepFailed("interrupted");
            }
            if (line == null) throw new StepFailed("the game answered nothing for " + ANSWER_SECONDS + " s");
            if (line.equals("@exit")) {
                int status = waitFor();
                throw new StepFailed("the game ended (status " + status + ") while the script expected " + prefix);
            }
            if (line.startsWith(prefix)) return line;
            if (!line.startsWith("@")) {
                seen.add(line);
                record(line);
            }
        }
    }

    private void end() throws IOException, StepFailed {
        running();
        if (dryRun) {
            dryRunning = false;
            return;
        }
        send("end");
        // What the game logs while it closes belongs to this start.
        while (true) {
            String line;
            try {
                line = childLines.poll(ANSWER_SECONDS, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                break;
            }
            if (line == null || line.equals("@exit")) break;
            if (!line.startsWith("@")) record(line);
        }
        int status = waitFor();
        mark("@end " + starts + " status " + status);
        if (status != 0) throw new StepFailed("the game ended with status " + status);
    }

    private void kill() throws IOException {
        if (dryRun) {
            dryRunning = false;
            return;
        }
        child.destroyForcibly();  // SIGKILL: no shutdown, no flush
        int status = waitFor();
        // Lines already in the pipe were written before the kill.
        for (String line; (line = childLines.poll()) != null;) {
            if (!line.startsWith("@")) record(line);
        }
        mark("@killed " + starts + " status " + status);
    }

    private int waitFor() {
        Process p = child;
        child = null;
        if (p == null) return -1;
        try {
            if (!p.waitFor(ANSWER_SECONDS, TimeUnit.SECONDS)) p.destroyForcibly().waitFor();
            return p.exitValue();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return -1;
        }
    }

    private void stopChild() {
        if (child == null) return;
        child.destroyForcibly();
        waitFor();
    }

    private boolean isRunning() { return dryRun ? dryRunning : child != null; }

    private void running() {
        if (!isRunning()) throw new IllegalArgumentException("the game is not running: start it first");
    }

    private void record(String line) throws IOException {
        log.write(line);
        log.write('\n');
        System.err.println(line);
    }

    private void mark(String line) throws IOException {
        record(line);
        log.flush();
    }

    private static void want(List<String> w, int least, int most) {
        if (w.size() < least || w.size() > most) {
            throw new IllegalArgumentException(w.get(0) + " wants " + (least - 1)
                                               + (most > least ? " to " + (most - 1) : "") + " argument(s)");
        }
    }

    // "within N" after the command's own words; DEFAULT_WITHIN without it.
    private static int within(List<String> w, int at) {
        if (w.size() == at) return DEFAULT_WITHIN;
        if (w.size() != at + 2 || !w.get(at).equals("within")) {
            throw new IllegalArgumentException(w.get(0) + ": after the text only \"within FRAMES\"");
        }
        return (int) count(w.get(at + 1));
    }

    private static boolean isNumber(String text) {
        return text.matches("-?[0-9]+(\\.[0-9]+)?");
    }

    private static long count(String text) {
        if (!text.matches("[0-9]{1,9}")) throw new IllegalArgumentException("not a count: " + text);
        return Long.parseLong(text);
    }

    /** "+7200", "+2h", "+90m", "-30s": seconds. */
    static long seconds(String text) {
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("([+-]?)([0-9]{1,9})([smhd]?)").matcher(text);
        if (!m.matches()) throw new IllegalArgumentException("clock wants +N with s, m, h or d: " + text);
        long n = Long.parseLong(m.group(2));
        switch (m.group(3)) {
            case "m": n *= 60; break;
            case "h": n *= 3600; break;
            case "d": n *= 86400; break;
            default: break;
        }
        return m.group(1).equals("-") ? -n : n;
    }
}
