#pragma once

namespace engine {
class Node;
}
class AbstractScene;
class QuillanMenuScene;

/// What the event start and end popups share: the dark backdrop, the panel the layout scales
/// in, the looping part of their downloaded clip and their immediate close over the battle.
class EventPopupFrame {
public:
    /// A 4000 x 4000 black sprite at the page centre, opacity 100.
    static void addBackdrop(AbstractScene* popup);
    /// A plain node at (width x 0.5, height x 0.56) holding every child of the popup in place.
    static engine::Node* wrap(QuillanMenuScene* popup);
    /// Plays on from "loop_start" when the clip shows the frame labelled "loop_end".
    static void loop(QuillanMenuScene* popup);
    /// Removes the popup at once and reports it to the battle when one exists.
    static void close(AbstractScene* popup);
};
