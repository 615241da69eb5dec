/*
 * Prepares a copied button so that its press reaches the screen's handler, then hands back the
 * menu that holds it.
 */
#include "screens/progression/CopiedButton.h"

#include "engine/base/String.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"

engine::Menu* CopiedButton::aim(engine::ImageButton* button, QuillanMenuScene* screen, const std::string& name) {
    if (!button || !screen) return nullptr;
    button->setName(name);
    button->setUserObject(engine::String::create(name));
    // The lambda keeps a bare screen pointer, so the button must not fire once the screen is gone.
    button->setCallback([screen](engine::MenuItem* item) { screen->_onMenuItemPressed(item); });
    return KDisplayObjectUtil::createMenuForButton(button);
}
