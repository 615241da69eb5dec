#pragma once

#include <memory>

/// The native counterpart of the Java layer's queue of marketing messages, with the Java side's
/// codes of the three display preferences (each 0 when the Java call fails).
class InAppMessageManagerBridge {
public:
    virtual ~InAppMessageManagerBridge() = default;

    /// The first call reads the preference codes.
    static InAppMessageManagerBridge* sharedManager();
    static void destroyForTesting();

    /// Reads the codes again.
    void init();
    int IAMRemainingOnStack();
    void showNext();
    void restartBrazeSDK() {}

    int preferenceNow() const { return now_; }
    int preferenceLater() const { return later_; }
    int preferenceDiscard() const { return discard_; }

private:
    int now_ = 0;
    int later_ = 0;
    int discard_ = 0;

    static std::unique_ptr<InAppMessageManagerBridge> _instance;
};
