/*
 * Halts a playing menu on a "stop" label; a menu already halted gives false, so one halt is
 * reported once.
 */
#include "screens/progression/TimelineStops.h"

#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/progression/StorySkipControl.h"

bool TimelineStops::stopAtStopLabel(QuillanMenuScene* menu) {
    if (!menu || !menu->isPlaying()) return false;
    if (!StorySkipControl::startsWith(menu->currentFrameLabel(), "stop")) return false;
    menu->stop();
    return true;
}
