package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.EngineRenderer;
import com.solvane.engine.EngineUtils;
import com.solvane.engine.RendererQueue;
import java.io.File;
import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The desktop activity. It sets the writable, cache and expansion folders and the package path
 * through the path natives before anything else, loads the library, calls the renderer's init with
 * the window size and then, on this same thread (the renderer thread), one frame native per frame at
 * 60 frames a second. Queued Java-side events run between frames. The frame native's answer drives
 * the life cycle: 1 pauses, 2 resumes, 3 ends the process after a pause.
 */
public final class GameActivity {
    private static final String TAG = "GameActivity";

    private static volatile int targetedAdsOptedIn = -1;
    private static volatile int performanceOptedIn = -1;
    private static volatile int gdprOptedIn = -1;

    /** The command line. */
    static final class Options {
        boolean headless;
        long frames = -1;  // run until quit; headless runs get HEADLESS_FRAMES
        boolean framesGiven;
        boolean unpaced;
        String screenshotFolder = "screenshots";
        final List<Long> screenshotFrames = new ArrayList<>();
        final Map<Long, List<float[]>> taps = new TreeMap<>();
        final Map<Long, List<Integer>> keys = new TreeMap<>();
        String dataFolder;
        int width = 720;
        int height = 1280;
        String packagePath;
        String library;
        String settings;
        String skipIntro;  // development builds: the boot page's intro switch
        String clockOffset;  // development builds: seconds the game's clock runs ahead
        boolean development;  // development builds: the development flavour (labels, switches, boxes)
        String seed;  // development builds: every random source seeded from it
        long fixedClockMillis = -1;  // development builds: the game's clock starts here and moves by frames
        String drawEvery;  // development builds: one frame in N drawn, the rest only stepped
        boolean driven;  // commands on standard input between frames (the script player's child)
        String script;
        String out;
        boolean checkScript;  // read the script and check its lines, run nothing
        final List<String> forwarded = new ArrayList<>();  // what a script's starts of the game get
    }

    /** The largest window side --size takes. */
    static final long MAX_SIDE = 16384;
    /** A headless run without --frames stops after this many frames (10 s of game time) and,
     *  without --screenshot-at, saves a screenshot of its last frame. */
    static final long HEADLESS_FRAMES = 600;
    /** The frame time logged at the end counts from this frame, past the start-up's work. */
    static final long TIMED_FROM = 60;

    private GameActivity() {}

    /** CPU time of the whole process so far, in nanoseconds; 0 where the VM cannot tell. */
    static long processCpuNanos() {
        java.lang.management.OperatingSystemMXBean os = java.lang.management.ManagementFactory.getOperatingSystemMXBean();
        if (os instanceof com.sun.management.OperatingSystemMXBean) {
            return ((com.sun.management.OperatingSystemMXBean) os).getProcessCpuTime();
        }
        return 0;
    }

    /** The process's peak resident memory in kilobytes (VmHWM); 0 where the system does not say. */
    static long peakResidentKb() {
        try {
            for (String line : java.nio.file.Files.readAllLines(java.nio.file.Paths.get("/proc/self/status"))) {
                if (line.startsWith("VmHWM:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        } catch (java.io.IOException | NumberFormatException e) {
            return 0;
        }
        return 0;
    }

    public static void main(String[] args) {
        Options options;
        try {
            options = parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("solvane: " + e.getMessage());
            System.err.println(usage());
            System.exit(2);
            return;
        }
        if (options == null) {
            System.out.println(usage());
            return;
        }
        if (options.script != null) {
            System.exit(ScriptPlayer.play(options.script, options.out, options.dataFolder, options.forwarded, options.checkScript,
                                          options.fixedClockMillis));
        }
        System.exit(run(options));
    }

    static String usage() {
        return "usage: java -jar solvane.jar [options]\n"
            + "  --data DIR            run from DIR (DIR/files/ writable, DIR/cache/ cache)\n"
            + "  --package FILE        the application package zip\n"
            + "  --library FILE        the game library (default: libsolvane.so on java.library.path)\n"
            + "  --settings FILE       desktop settings (default: settings.properties in the data folder)\n"
            + "  --headless            no window (also without a display)\n"
            + "  --size WxH            window size in points (default 720x1280)\n"
            + "  --frames N            stop after N frames (headless default: " + HEADLESS_FRAMES + ", with a screenshot)\n"
            + "  --unpaced             run frames back to back with a fixed 1/60 s step\n"
            + "  --screenshots DIR     folder for screenshots (default ./screenshots)\n"
            + "  --screenshot-at F,..  save a screenshot after these frames\n"
            + "  --tap F:X,Y           touch at window point X,Y at frame F (released one frame later)\n"
            + "  --key F:CODE          press key CODE (Android code, back = 4) at frame F\n"
            + "  --skip-intro N        development builds: 0 shows the splashes, 1 skips them, 2 also opens the battle\n"
            + "  --clock-offset S      development builds: the game's clock runs S seconds ahead\n"
            + "  --dev                 development builds: the development flavour (page-id labels, development\n"
            + "                        switches and boxes, the splashes skipped); without it the player's game\n"
            + "  --seed N              development builds: every random draw of the game and this layer from N\n"
            + "  --fixed-clock DATE    development builds: the clock starts at DATE (seconds since the epoch or\n"
            + "                        2026-01-01T10:00:00Z) and moves 1/60 s a frame, unpaced and offline, so a run\n"
            + "                        with the same seed replays exactly (with --script: across its starts)\n"
            + "  --draw-every N        development builds: draw one frame in N and every screenshot; the rest are\n"
            + "                        stepped undrawn (with --fixed-clock the game runs the same, only faster)\n"
            + "  --script FILE         play a player script (needs --data; each start of the game is a child process)\n"
            + "  --check               with --script: check its lines and run nothing\n"
            + "  --out DIR             the script's log, checkpoint screenshots and saved files (default e2e/<script>)\n"
            + "  --driven              take commands between frames on standard input (the script player's protocol)\n";
    }

    static Options parse(String[] args) {
        Options o = new Options();
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            int first = i;
            switch (a) {
                case "--help": case "-h": return null;
                case "--headless": o.headless = true; break;
                case "--unpaced": o.unpaced = true; break;
                case "--frames":
                    o.frames = parseLong(value(args, ++i, a), a);
                    if (o.frames < 0) throw new IllegalArgumentException("--frames wants a count of 0 or more");
                    o.framesGiven = true;
                    break;
                case "--data": o.dataFolder = value(args, ++i, a); break;
                case "--package": o.packagePath = value(args, ++i, a); break;
                case "--library": o.library = value(args, ++i, a); break;
                case "--settings": o.settings = value(args, ++i, a); break;
                case "--skip-intro": o.skipIntro = String.valueOf(parseLong(value(args, ++i, a), a)); break;
                case "--clock-offset": o.clockOffset = String.valueOf(parseLong(value(args, ++i, a), a)); break;
                case "--driven": o.driven = true; break;
                case "--dev": o.development = true; break;
                case "--seed": {
                    long seed = parseLong(value(args, ++i, a), a);
                    if (seed < 0 || seed > 0xFFFFFFFFL) throw new IllegalArgumentException("--seed wants a number from 0 to 4294967295");
                    o.seed = String.valueOf(seed);
                    break;
                }
                case "--draw-every": {
                    long every = parseLong(value(args, ++i, a), a);
                    if (every < 1 || every > 3600) throw new IllegalArgumentException("--draw-every wants a number from 1 to 3600");
                    o.drawEvery = String.valueOf(every);
                    break;
                }
                case "--fixed-clock":
                    o.fixedClockMillis = DesktopClock.parseDate(value(args, ++i, a));
                    if (o.fixedClockMillis < 0) {
                        throw new IllegalArgumentException("--fixed-clock wants seconds since the epoch or a date such as 2026-01-01T10:00:00Z");
                    }
                    o.unpaced = true;
                    // A script moves its clock on from start to start itself.
                    continue;
                case "--script": o.script = value(args, ++i, a); continue;
                case "--out": o.out = value(args, ++i, a); continue;
                case "--check": o.checkScript = true; continue;
                case "--screenshots": o.screenshotFolder = value(args, ++i, a); break;
                case "--screenshot-at":
                    for (String f : value(args, ++i, a).split(",")) o.screenshotFrames.add(parseLong(f.trim(), a));
                    break;
                case "--size": {
                    String[] wh = value(args, ++i, a).toLowerCase().split("x");
                    if (wh.length != 2) throw new IllegalArgumentException("--size wants WxH");
                    long w = parseLong(wh[0], a);
                    long h = parseLong(wh[1], a);
                    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
                        throw new IllegalArgumentException("--size wants a size from 1x1 to " + MAX_SIDE + "x" + MAX_SIDE);
                    }
                    o.width = (int) w;
                    o.height = (int) h;
                    break;
                }
                case "--tap": {
                    String[] fp = value(args, ++i, a).split(":", 2);
                    String[] xy = fp.length == 2 ? fp[1].split(",") : new String[0];
                    if (xy.length != 2) throw new IllegalArgumentException("--tap wants F:X,Y");
                    try {
                        o.taps.computeIfAbsent(parseLong(fp[0], a), k -> new ArrayList<>())
                            .add(new float[] {Float.parseFloat(xy[0]), Float.parseFloat(xy[1])});
                    } catch (NumberFormatException e) {
                        throw new IllegalArgumentException("--tap wants F:X,Y");
                    }
                    break;
                }
                case "--key": {
                    String[] fc = value(args, ++i, a).split(":", 2);
                    if (fc.length != 2) throw new IllegalArgumentException("--key wants F:CODE");
                    o.keys.computeIfAbsent(parseLong(fc[0], a), k -> new ArrayList<>()).add((int) parseLong(fc[1], a));
                    break;
                }
                default: throw new IllegalArgumentException("unknown option " + a);
            }
            // The player gives each start its own data folder and drive.
            if (!a.equals("--data") && !a.equals("--driven")) {
                for (int k = first; k <= i; k++) o.forwarded.add(args[k]);
            }
        }
        return o;
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) throw new IllegalArgumentException(option + " wants a value");
        return args[i];
    }

    private static long parseLong(String text, String option) {
        try {
            return Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(option + ": not a number: " + text);
        }
    }

    static int run(Options o) {
        Path writable;
        Path cache;
        if (o.dataFolder != null) {
            writable = Paths.get(o.dataFolder, "files").toAbsolutePath();
            cache = Paths.get(o.dataFolder, "cache").toAbsolutePath();
        } else {
            writable = xdgFolder("XDG_DATA_HOME", ".local/share");
            cache = xdgFolder("XDG_CACHE_HOME", ".cache");
        }
        if (!makeFolder(writable) || !makeFolder(cache)) return 1;
        String settingsProblem = o.settings != null ? DesktopSettings.load(Paths.get(o.settings), true)
                                                    : DesktopSettings.load(writable.resolve("settings.properties"), false);
        if (settingsProblem != null) {
            System.err.println("solvane: " + settingsProblem);
            return 2;
        }
        String pkg = o.packagePath != null ? new File(o.packagePath).getAbsolutePath() : defaultPackage();
        if (!new File(pkg).isFile()) {
            EngineLog.w(TAG, "no application package at " + pkg);
        } else {
            String damage = packageDamage(pkg);
            if (damage != null) return refuseDamaged("application package", pkg, damage, "--package");
        }
        EngineUtils.configure(slash(writable), slash(cache), slash(writable), pkg);

        // Checked first: the loader maps a truncated library's segments and the VM dies on them.
        File library = o.library != null ? new File(o.library).getAbsoluteFile() : NativeLibraryCheck.find("solvane");
        if (library != null && library.isFile()) {
            String damage = NativeLibraryCheck.damage(library);
            if (damage != null) return refuseDamaged("game library", library.getPath(), damage, "--library");
        }
        try {
            if (library != null) System.load(library.getPath());
            else System.loadLibrary("solvane");
        } catch (UnsatisfiedLinkError e) {
            EngineLog.e(TAG, "cannot load the game library: " + e.getMessage());
            return 1;
        }
        EngineUtils.start();

        boolean headless = o.headless || (System.getenv("DISPLAY") == null && System.getenv("WAYLAND_DISPLAY") == null);
        if (headless && !o.framesGiven && !o.driven) {
            // Nobody can close a headless run: it stops by itself and shows how it ended.
            o.frames = HEADLESS_FRAMES;
            if (o.screenshotFrames.isEmpty()) o.screenshotFrames.add(HEADLESS_FRAMES);
            EngineLog.i(TAG, "headless without --frames: " + HEADLESS_FRAMES + " frames, a screenshot of the last");
        }
        EngineRenderer.nativeSetOption("headless", headless ? "1" : "0");
        if (o.unpaced) EngineRenderer.nativeSetFixedDelta(1.0 / 60.0);
        EngineRenderer.nativeSetOption("flavour", o.development ? "development" : "player");
        if (o.seed != null) {
            EngineRenderer.nativeSetOption("seed", o.seed);
            DesktopClock.seed(Long.parseLong(o.seed));
        }
        if (o.fixedClockMillis >= 0) {
            EngineRenderer.nativeSetOption("fixed_clock", Long.toString(o.fixedClockMillis));
            DesktopClock.fix(o.fixedClockMillis);
        }
        if (o.drawEvery != null) EngineRenderer.nativeSetOption("draw_every", o.drawEvery);
        if (o.skipIntro != null) EngineRenderer.nativeSetOption("skip_intro", o.skipIntro);
        if (o.clockOffset != null) EngineRenderer.nativeSetOption("clock_offset", o.clockOffset);
        EngineLog.i(TAG, "starting " + o.width + "x" + o.height + (headless ? " headless" : "") + ", data in " + writable);
        EngineRenderer.nativeInit(o.width, o.height);

        IabManager.deliverPendingPurchases();
        KGooglePlayManager.signInIfConfigured();
        BrazeManager.queueConfiguredMessage();
        String tapped = DesktopSettings.get("notification.tap", "");
        if (!tapped.isEmpty()) RendererQueue.post(() -> nativeHandleLocalNotification(tapped));
        String link = DesktopSettings.get("deeplink", "");
        if (!link.isEmpty()) {
            RendererQueue.post(() -> {
                try {
                    IAMMessageManagerBridgeJNI.buildDeepLinkInfo(link);
                } catch (UnsatisfiedLinkError e) {
                    EngineLog.e(TAG, "deep link dropped: the library has no deep-link native");
                }
            });
        }

        int status = loop(o);
        PlatformUtils.logNotifications();
        if (!PlatformUtils.waitForWrites(30_000)) EngineLog.e(TAG, "file writes still pending at exit");
        EngineLog.i(TAG, "stopped after " + status + " frame(s)");
        return 0;
    }

    /** Frames until the engine quits or the frame count is reached; answers the frames run. */
    private static int loop(Options o) {
        boolean paused = false;
        long frame = 0;
        long next = System.nanoTime();
        List<float[]> released = new ArrayList<>();
        List<Integer> keysUp = new ArrayList<>();
        long timedStart = 0;
        long timedCpuStart = 0;
        ScriptDrive drive = o.driven ? new ScriptDrive() : null;
        while (o.frames < 0 || frame < o.frames) {
            if (drive != null && !drive.nextFrame(frame, o)) break;
            RendererQueue.runDue();
            for (float[] p : released) EngineRenderer.nativeTouch(0, EngineRenderer.TOUCH_ENDED, p[0], p[1]);
            for (int code : keysUp) EngineRenderer.nativeKey(code, false);
            released.clear();
            keysUp.clear();
            for (float[] p : o.taps.getOrDefault(frame, List.of())) {
                EngineRenderer.nativeTouch(0, EngineRenderer.TOUCH_BEGAN, p[0], p[1]);
                released.add(p);
            }
            for (int code : o.keys.getOrDefault(frame, List.of())) {
                EngineRenderer.nativeKey(code, true);
                keysUp.add(code);
            }
            if (frame == TIMED_FROM) {
                timedStart = System.nanoTime();
                timedCpuStart = processCpuNanos();
            }
            int status = EngineRenderer.nativeRender();
            DesktopClock.frameDone();
            frame++;
            if (o.screenshotFrames.contains(frame)) screenshot(o, frame);
            if (status == EngineRenderer.FRAME_PAUSE_REQUESTED && !paused) {
                EngineRenderer.nativePause();
                paused = true;
            } else if (status == EngineRenderer.FRAME_RESUME_REQUESTED && paused) {
                EngineRenderer.nativeResume();
                paused = false;
            } else if (status == EngineRenderer.FRAME_QUIT) {
                break;
            }
            if (!o.unpaced) {
                next += DesktopClock.FRAME_NANOS;
                long wait = next - System.nanoTime();
                if (wait > 0) {
                    try {
                        Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
                    } catch (InterruptedException e) {
                        Thread.currentThread().interrupt();
                        break;
                    }
                } else {
                    next = System.nanoTime();  // a slow frame does not make the next ones hurry
                }
            }
        }
        if (frame >= TIMED_FROM + 60 && timedStart != 0) {
            double millis = (System.nanoTime() - timedStart) / 1e6 / (frame - TIMED_FROM);
            EngineLog.i(TAG, String.format(java.util.Locale.ROOT, "frames %d to %d: %.3f ms a frame, %.1f a second",
                                           TIMED_FROM + 1, frame, millis, 1000.0 / millis));
            // Every thread of the process (the software renderer's too), and its peak memory.
            double cpuMillis = (processCpuNanos() - timedCpuStart) / 1e6 / (frame - TIMED_FROM);
            EngineLog.i(TAG, String.format(java.util.Locale.ROOT, "frames %d to %d: %.3f ms of process CPU a frame; peak resident %d MB",
                                           TIMED_FROM + 1, frame, cpuMillis, peakResidentKb() / 1024));
        }
        // Leaving is going to the background first, as the app does when it is closed.
        if (!paused) EngineRenderer.nativePause();
        RendererQueue.runDue();
        return (int) frame;
    }

    private static void screenshot(Options o, long frame) {
        File folder = new File(o.screenshotFolder);
        if (!folder.isDirectory() && !folder.mkdirs()) {
            EngineLog.e(TAG, "cannot make the screenshot folder " + folder);
            return;
        }
        String path = new File(folder, String.format("frame_%05d.png", frame)).getAbsolutePath();
        if (EngineRenderer.nativeScreenshot(path)) EngineLog.i(TAG, "screenshot " + path);
        else EngineLog.w(TAG, "no screenshot at frame " + frame + ": the engine has no view to read");
    }

    private static Path xdgFolder(String variable, String fallback) {
        String base = System.getenv(variable);
        Path root = base != null && !base.isEmpty() ? Paths.get(base) : Paths.get(System.getProperty("user.home"), fallback);
        return root.resolve("solvane").toAbsolutePath();
    }

    private static boolean makeFolder(Path folder) {
        try {
            Files.createDirectories(folder);
            if (Files.isWritable(folder)) return true;
            System.err.println("solvane: cannot use the folder " + folder + ": permission denied");
        } catch (IOException | SecurityException e) {
            String reason = e instanceof AccessDeniedException ? "permission denied"
                          : e instanceof FileAlreadyExistsException ? "a file is in the way"
                          : e.toString();
            System.err.println("solvane: cannot make the folder " + folder + ": " + reason);
        }
        return false;
    }

    /** Says on the console why a damaged file is refused and what to do; the start's exit status. */
    private static int refuseDamaged(String what, String path, String damage, String option) {
        System.err.println("solvane: the " + what + " " + path + " is damaged (" + damage + "); rebuild it or give another with "
                           + option);
        return 1;
    }

    /** Why the package's central directory cannot be read; null when it can. */
    static String packageDamage(String path) {
        try (ZipFile zip = new ZipFile(path)) {
            java.util.Enumeration<? extends ZipEntry> entries = zip.entries();
            while (entries.hasMoreElements()) entries.nextElement();
            return null;
        } catch (IOException | RuntimeException e) {
            return e.getMessage() != null ? e.getMessage() : e.toString();
        }
    }

    private static String slash(Path folder) {
        String text = folder.toString();
        return text.endsWith("/") ? text : text + "/";
    }

    // The package is built beside the jar's folder: build/solvane-package.zip beside build/java/solvane.jar.
    private static String defaultPackage() {
        String fixed = System.getProperty("solvane.package");
        if (fixed != null) return new File(fixed).getAbsolutePath();
        try {
            File jar = new File(GameActivity.class.getProtectionDomain().getCodeSource().getLocation().toURI());
            return new File(jar.getParentFile().getParentFile(), "solvane-package.zip").getAbsolutePath();
        } catch (Exception e) {
            return new File("solvane-package.zip").getAbsolutePath();
        }
    }

    // Consent switches of the analytics and advert libraries.
    public static void setTargetedAdsOptedIn(int value) {
        targetedAdsOptedIn = value;
        DesktopRecords.analytics(TAG, DesktopRecords.line("consent", "setTargetedAdsOptedIn").put("value", value));
    }

    public static void setPerformanceOptedIn(int value) {
        performanceOptedIn = value;
        DesktopRecords.analytics(TAG, DesktopRecords.line("consent", "setPerformanceOptedIn").put("value", value));
    }

    public static void setGDPROptedIn(int value) {
        gdprOptedIn = value;
        DesktopRecords.analytics(TAG, DesktopRecords.line("consent", "setGDPROptedIn").put("value", value));
    }

    /** The last consent values received, -1 before any: targeted ads, performance, GDPR. */
    public static int[] getConsent() { return new int[] {targetedAdsOptedIn, performanceOptedIn, gdprOptedIn}; }

    public static native void nativeSendVersion(String gpuName);
    public static native void nativeSendLowMemoryWarning(String text);
    public static native void nativeHandleLocalNotification(String data);
    public static native void nativeSetUseLargeScale(boolean large);
    /** Development builds: the window rectangle {x, y, width, height} of the current page's
     *  visible object of that name, or null. Release builds do not define it. */
    static native float[] nativeObjectRect(String name);
}
