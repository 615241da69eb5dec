package com.android.game;

/** Revenue reports on a desktop: each one is a line of the analytics log. */
public final class RevenueManager {
    private static final String TAG = "RevenueManager";

    private RevenueManager() {}

    public static void trackPurchase(String productId, float priceUsd) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("revenue", "trackPurchase").put("product", productId).put("usd", priceUsd));
    }
}
