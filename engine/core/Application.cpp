/*
 * Tracks the live application object and turns the platform's launch, pause and resume calls into
 * its virtual handlers. The launch result is remembered, so later calls to run() just repeat it.
 * The device language comes from a replaceable provider behind a mutex.
 */
#include "engine/core/Application.h"

#include <atomic>
#include <mutex>

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
std::atomic<int> g_platformKind{Application::kAndroid};
std::mutex g_languageMutex;

// Allocated once and never freed, so it outlasts static destruction at exit. Callers hold
// g_languageMutex.
std::function<std::string()>& languageProvider() {
    static auto* provider = new std::function<std::string()>;
    return *provider;
}
}  // namespace

Application::Application() { g_instance = this; }

Application::~Application() {
    // A newer application may have taken the slot, and it must stay registered.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

int Application::run() {
    if (!launched_) {
        // Set before the handler, so a nested run() cannot launch again.
        launched_ = true;
        launchResult_ = onLaunchFinished() ? 0 : 1;
    }
    return launchResult_;
}

void Application::enterBackground() {
    onEnteredBackground();
    NotificationCenter::shared().post(kComeToBackground);
}

void Application::enterForeground() {
    if (Director::shared().hasGLView()) onWillEnterForeground();
}

int Application::platformKind() { return g_platformKind.load(); }

void Application::setPlatformKind(int kind) { g_platformKind.store(kind); }

std::string Application::deviceLanguage() const {
    std::function<std::string()> provider;
    {
        // Only the copy is made under the lock; a provider that calls setDeviceLanguageProvider
        // would otherwise deadlock.
        std::lock_guard<std::mutex> lock(g_languageMutex);
        provider = languageProvider();
    }
    std::string language = provider ? provider() : std::string();
    return language.empty() ? "en" : language;
}

void Application::setDeviceLanguageProvider(std::function<std::string()> provider) {
    std::lock_guard<std::mutex> lock(g_languageMutex);
    languageProvider() = std::move(provider);
}

}  // namespace engine
