#pragma once

#include <string>

#include "engine/text/BitmapFontLabel.h"
#include "scenes/timeline/QuillanMenuScene.h"

/// The text a layout text object shows, whether a TTF or a bitmap-font label draws it.
inline std::string menuTextOf(QuillanMenuScene* menu, const std::string& name) {
    if (auto* bitmap = dynamic_cast<engine::BitmapFontLabel*>(menu->getChildByName(name))) return bitmap->string();
    return menu->getStringForText(name);
}
