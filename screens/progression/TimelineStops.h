#pragma once

class QuillanMenuScene;

/// The rule the small system popups share: while a timeline plays, a frame whose label begins
/// with "stop" halts it there, until the popup plays on.
class TimelineStops {
public:
    /// Stops the menu's timeline when it plays on a "stop" frame; true when it stopped now.
    static bool stopAtStopLabel(QuillanMenuScene* menu);
};
