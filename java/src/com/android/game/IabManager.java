package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.EngineUtils;
import com.solvane.engine.RendererQueue;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The store on a desktop: a simulated store that knows the game's products with the prices and
 * names of simulated purchases. A purchase ends "store.delayFrames" frames later (default 30) with
 * the outcome of the setting "store.outcome": "complete" (default) reports the transaction with
 * {@code nativeAddTransaction}, then delivers the product with {@code nativeProvideContentForProduct};
 * "fail" and "cancel" deliver nothing. {@link #isPurchasing()} turns false when the flow ends,
 * whatever its outcome. All natives run on the renderer thread.
 *
 * <p>As a real store keeps a completed purchase until the app has consumed it, a completed
 * transaction is kept in "store_pending.txt" in the writable folder from its report until its
 * delivery has returned, and {@link #deliverPendingPurchases()} (called by the activity at start)
 * reports and delivers what an earlier process left. The setting "store.interrupt" ends the flow as
 * a killed process would: "afterTransaction" (reported, never delivered) or "afterDelivery"
 * (delivered, never consumed).
 */
public final class IabManager {
    private static final String TAG = "IabManager";
    private static final String PREFIX = "com.halvard.solvane.";
    private static final Map<String, String[]> PRODUCTS = new HashMap<>();

    static {
        product("tricklediamonds", "3.98", "Small Bag!");
        product("tricklediamondssale", "1.98", "Small Bag!");
        product("streamdiamonds", "8.98", "Medium Bag!");
        product("streamdiamondssale", "5.98", "Medium Bag!");
        product("eruptiondiamonds", "19.98", "Large Bag!");
        product("eruptiondiamondssale", "6.98", "Large Bag!");
        product("oceandiamonds", "49.98", "Mega Bag!");
        product("oceandiamondssale", "14.98", "Mega Bag!");
        product("carbonbank", "5.98", "Carbon Bank");
        product("starterpack", "6.98", "Starter Pack");
        product("dualpowerpack", "11.98", "Daily Elemental Pack");
        product("blazingheart", "12.98", "Blazing Heart Pack");
        product("stormyseas", "7.98", "Stormy Seas Pack");
        product("forestdefenders", "7.98", "Forest Defenders Pack");
        product("primalrage", "12.98", "Primal Rage Pack");
        product("heartofthestorm", "12.98", "Heart Of The Storm Pack");
        product("furiousfrost", "7.98", "Furious Frost Pack");
        product("flameandice", "12.98", "Flame And Ice Pack");
    }

    private static volatile boolean purchasing;

    private IabManager() {}

    private static void product(String name, String price, String title) {
        PRODUCTS.put(PREFIX + name, new String[] {"$" + price, title});
    }

    /** A store purchase: reports a transaction id of its own, then delivers the product. */
    public static void purchaseProduct(String productId) { start(productId, true); }

    /** A purchase for builds without real purchases: only the delivery, the game makes its own records. */
    public static void purchaseDebugProduct(String productId) { start(productId, false); }

    /** The store's price text ("$3.98"); empty for a product the store does not know. */
    public static String getCostOfProduct(String productId) {
        String[] product = PRODUCTS.get(productId);
        return product == null ? "" : product[0];
    }

    public static boolean isPurchasing() { return purchasing; }

    /** The store's name of the product; empty when unknown. */
    public static String getNameOfProduct(String productId) {
        String[] product = PRODUCTS.get(productId);
        return product == null ? "" : product[1];
    }

    private static synchronized void start(String productId, boolean withTransaction) {
        if (purchasing) {
            EngineLog.w(TAG, "purchase of " + productId + " refused: another purchase is in progress");
            return;
        }
        purchasing = true;
        String outcome = PRODUCTS.containsKey(productId) ? DesktopSettings.get("store.outcome", "complete") : "fail";
        DesktopRecords.platform(TAG, DesktopRecords.line("store", withTransaction ? "purchaseProduct" : "purchaseDebugProduct")
                                         .put("product", productId));
        RendererQueue.postAfterFrames(DesktopSettings.getInt("store.delayFrames", 30), () -> finish(productId, withTransaction, outcome));
    }

    private static void finish(String productId, boolean withTransaction, String outcome) {
        try {
            if (outcome.equals("complete")) {
                String transactionId = "GPA.desktop." + DesktopClock.uuid();
                DesktopRecords.platform(TAG, DesktopRecords.line("store", "completed").put("product", productId)
                                                 .put("transaction", withTransaction ? transactionId : ""));
                if (withTransaction) {
                    deliver(productId, transactionId);
                } else {
                    nativeProvideContentForProduct(productId);
                }
            } else {
                DesktopRecords.platform(TAG, DesktopRecords.line("store", outcome.equals("cancel") ? "cancelled" : "failed")
                                                 .put("product", productId));
            }
        } finally {
            purchasing = false;
        }
    }

    /** Reports and delivers the completed purchases an earlier process did not consume. */
    public static void deliverPendingPurchases() {
        for (String[] pending : readPending()) {
            DesktopRecords.platform(TAG, DesktopRecords.line("store", "redelivered").put("product", pending[0])
                                             .put("transaction", pending[1]));
            RendererQueue.post(() -> deliver(pending[0], pending[1]));
        }
    }

    // Kept until the delivery has returned, so a process ended in between leaves it for the next.
    private static void deliver(String productId, String transactionId) {
        String interrupt = DesktopSettings.get("store.interrupt", "");
        keepPending(productId, transactionId, true);
        nativeAddTransaction(productId, transactionId);
        if (interrupt.equals("afterTransaction")) return;
        nativeProvideContentForProduct(productId);
        if (interrupt.equals("afterDelivery")) return;
        keepPending(productId, transactionId, false);
    }

    private static Path pendingFile() {
        String folder = EngineUtils.getWritablePath();
        return folder.isEmpty() ? null : Paths.get(folder, "store_pending.txt");
    }

    private static synchronized List<String[]> readPending() {
        List<String[]> result = new ArrayList<>();
        Path file = pendingFile();
        if (file == null || !Files.isRegularFile(file)) return result;
        try {
            for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
                String[] parts = line.split(" ", 2);
                if (parts.length == 2 && !parts[0].isEmpty() && !parts[1].isEmpty()) result.add(parts);
            }
        } catch (IOException e) {
            EngineLog.e(TAG, "cannot read " + file + ": " + e.getMessage());
        }
        return result;
    }

    private static synchronized void keepPending(String productId, String transactionId, boolean keep) {
        Path file = pendingFile();
        if (file == null) return;
        List<String> lines = new ArrayList<>();
        for (String[] pending : readPending()) {
            if (!pending[1].equals(transactionId)) lines.add(pending[0] + " " + pending[1]);
        }
        if (keep) lines.add(productId + " " + transactionId);
        try {
            Path temporary = Paths.get(file + ".tmp");
            Files.write(temporary, lines, StandardCharsets.UTF_8);
            Files.move(temporary, file, java.nio.file.StandardCopyOption.REPLACE_EXISTING,
                       java.nio.file.StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            EngineLog.e(TAG, "cannot write " + file + ": " + e.getMessage());
        }
    }

    public static native void nativeAddTransaction(String productId, String transactionId);
    public static native void nativeProvideContentForProduct(String productId);
    public static native void nativeSetIabEnabled(boolean enabled);
}
