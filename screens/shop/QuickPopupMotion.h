#pragma once

namespace engine {
class Node;
}
class KSpriteNode;

/// The short show and hide of the drone and drop-rate popups: in, the panel grows from 0.6 to
/// 1.0 in 25/60 s under exponential-out while its fader blinks out for a frame and fades back in
/// 8/60 s; out, the panel shrinks to 0.95 in 0.1 s under sine-out and the fader fades in 8/60 s.
class QuickPopupMotion {
public:
    static void animateIn(engine::Node* root, KSpriteNode* fader);
    static void animateOut(engine::Node* root, KSpriteNode* fader);
};
