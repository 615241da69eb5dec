#pragma once

#include <string>

namespace engine {

/// The native side of the engine's Java utility class (com.solvane.engine.EngineUtils): its device
/// queries. The package path it hands over at start goes to `Files::setPackagePath`.
class JavaUtils {
public:
    static constexpr const char* kClassPath = "com/solvane/engine/EngineUtils";

    /// Two-letter device language ("en"); "" when the Java layer cannot be asked.
    static std::string deviceLanguage();
    /// Device country code; "--" when unknown or when the Java layer cannot be asked.
    static std::string currentCountry();
    /// Device model name; "" when the Java layer cannot be asked.
    static std::string deviceModel();

    /// Calls a static "()Ljava/lang/String;" method of the utility class; `fallback` when the class,
    /// the method or the answer is missing.
    static std::string callStringMethod(const char* method, const std::string& fallback);
};

}  // namespace engine
