/*
 * Forwards popup creation and close-state access to callbacks kept in one shared set, so callers
 * need no knowledge of the popup's class. `setHooks` has to run before `open` can return a popup;
 * until then the queries answer false or 0.
 */
#include "screens/shop/BuyDiamondsLink.h"

#include <utility>

#include "engine/core/Node.h"

namespace {
BuyDiamondsLink::Hooks& stored() {
    static BuyDiamondsLink::Hooks hooks;
    return hooks;
}
}  // namespace

void BuyDiamondsLink::setHooks(Hooks hooks) { stored() = std::move(hooks); }
const BuyDiamondsLink::Hooks& BuyDiamondsLink::hooks() { return stored(); }

engine::Node* BuyDiamondsLink::open(engine::Node* parent, int sourceType, const std::string& crateName,
                                    std::int64_t needed) {
    if (!stored().create) return nullptr;
    engine::Node* popup = stored().create(sourceType, crateName, needed);
    // A null parent still yields a popup, which the caller must then attach itself.
    if (popup && parent) parent->addChild(popup);
    return popup;
}

bool BuyDiamondsLink::isClosing(engine::Node* popup) {
    return popup && stored().closeState && stored().closeState(popup) == 1;
}

void BuyDiamondsLink::markClosing(engine::Node* popup) {
    if (popup && stored().setCloseState) stored().setCloseState(popup, 1);
}

std::int64_t BuyDiamondsLink::diamondsNeeded() { return stored().diamondsNeeded ? stored().diamondsNeeded() : 0; }
