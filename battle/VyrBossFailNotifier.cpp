#include "battle/VyrBossFailNotifier.h"

#include <new>

VyrBossFailNotifier* VyrBossFailNotifier::create() {
    auto* notifier = new (std::nothrow) VyrBossFailNotifier();
    if (!notifier) return nullptr;
    if (!notifier->init()) {
        notifier->release();
        return nullptr;
    }
    notifier->autorelease();
    return notifier;
}

bool VyrBossFailNotifier::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu(LAYOUT);
    return true;
}
