#pragma once

#include <string>

class QuillanMenuScene;

/// Tells a tap on a popup's panel from a tap beside it: the full-screen "clickblock" button behind
/// a panel closes the popup only when the press ended outside the panel's picture.
class PanelTap {
public:
    /// True when the last press ended outside the named object (or the screen has no such object).
    static bool endedOutside(QuillanMenuScene* screen, const std::string& panelName);
};
