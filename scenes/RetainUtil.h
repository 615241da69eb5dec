#pragma once

namespace engine {
class Object;
}

/// Reference counts as the game reads them.
class RetainUtil {
public:
    /// The reference count, less 1 while the object waits in the release pool; 0 for null.
    /// A fresh `create()` object answers 0.
    static unsigned effectiveRetainCount(const engine::Object* object);
};
