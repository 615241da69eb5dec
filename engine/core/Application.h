#pragma once

#include <functional>
#include <string>

namespace engine {

/// The application object the platform drives; the game subclasses it.
///
/// Constructing one makes it `instance()`. `run()` raises `onLaunchFinished` once; frames then
/// come from the platform's frame call, not from a loop here.
class Application {
public:
    static constexpr const char* kComeToBackground = "event_come_to_background";
    static constexpr const char* kComeToForeground = "event_come_to_foreground";

    /// Platform kinds as the game tests them; Android is 3.
    enum PlatformKind : int { kWindows = 0, kLinux = 1, kMac = 2, kAndroid = 3, kIPhone = 4, kIPad = 5 };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application alive now, or null.
    static Application* instance();

    /// Set-up after the view exists: true when the game launched.
    virtual bool onLaunchFinished() { return true; }
    virtual void onEnteredBackground() {}
    virtual void onWillEnterForeground() {}
    /// Never raised on Android; kept for the game's handlers.
    virtual void onFocusLost() {}
    virtual void onFocusRegained() {}

    /// Raises `onLaunchFinished` the first time; answers 0 when it succeeded, 1 otherwise.
    int run();

    /// What the platform's pause call does: the entered-background handler, then the
    /// "event_come_to_background" notification.
    void enterBackground();
    /// What the platform's resume call does: the will-enter-foreground handler, only while the
    /// director has its view.
    void enterForeground();
    bool hasLaunched() const { return launched_; }

    static int platformKind();
    /// Tests choose another platform's branch with this.
    static void setPlatformKind(int kind);

    /// The device language code ("en" until the platform sets its provider).
    std::string deviceLanguage() const;
    static void setDeviceLanguageProvider(std::function<std::string()> provider);

private:
    bool launched_ = false;
    int launchResult_ = 0;
};

}  // namespace engine
