#pragma once

/// The development switches. A release build has every development switch off; a development
/// build (SOLVANE_DEVELOPMENT) turns on the master switch, and the four switches that follow it
/// take its value before any other code of the game runs.
class DebugManager {
public:
    static bool DEBUG_ENABLED;
    static bool DEBUG_SHOW_DEV_TOOLS;
    static bool DEBUG_LANGUAGE_IDS;
    static bool DEBUG_MORE_CRATES;
    static int DEBUG_SKIP_INTRO;
    static bool DEBUG_ASSERT;
    static bool DEBUG_CONNECTION_WITH_CHARLES;
    static bool DEBUG_DEEPLINKS;
    static bool DEBUG_LANGUAGE;
    static bool DEBUG_LANGUAGE_MANAGER;
    static bool DEBUG_NO_DPS;
    static bool DEBUG_NO_MOTION;
    static bool DEBUG_NO_REWARD_LIMITS;
    static bool DEBUG_NO_TUTORIAL;
    static bool VERBOSE;
    static bool REAL_IAP;

    /// The node name of every label only the development flavour draws (page ids, install
    /// progress), by which a scripted run finds them.
    static constexpr const char* LABEL_NAME = "developmentLabel";

    /// A precondition check: when it fails, a development build with `DEBUG_ASSERT` set stops
    /// here; otherwise the failure is logged in development builds and the caller carries on with
    /// its neutral value. Answers `condition`.
    static bool check(bool condition, const char* what) { return condition || fail(what); }

private:
    static bool fail(const char* what);
};
