#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenes/pages/PageId.h"

namespace engine {
class Scene;
}

/// The process-wide map from page id to the factory of the page's class.
///
/// The set of registered ids (52) and the class each one builds are fixed here and filled on the
/// first lookup. The page classes live in their own subsystems, above this one, so each class's
/// owner binds its factory by class name (`bindClass("VyrShopPage", &createAbstractScene<VyrShopPage>)`).
/// Ids that share a class ("unknown" and "reloadScene"; the three info popups) share one binding.
/// A registered id whose class is not bound yet builds nothing (null), like a factory that fails.
class PageRegistry {
public:
    /// No arguments; a new engine scene (autoreleased) or null.
    using Factory = std::function<engine::Scene*()>;

    /// Binds the factory of a page class named in the table; an unknown class name or an empty
    /// factory is refused (answers false) and changes nothing. A later binding replaces the earlier.
    static bool bindClass(const std::string& className, Factory factory);
    /// Forgets every binding (tests).
    static void unbindAll();

    /// The new scene of a registered id's class; null for an unregistered id or an unbound class.
    static engine::Scene* create(const PageId& id);
    static bool has(const PageId& id);
    /// The registered ids in ascending byte order.
    static std::vector<PageId> names();
    /// The class a registered id builds; empty for any other id.
    static std::string classNameFor(const PageId& id);
    /// The distinct page classes of the table.
    static std::vector<std::string> classNames();

private:
    static const std::map<PageId, std::string>& table();
    static std::map<std::string, Factory>& bindings();
};
