/*
 * Plays a popup's entrance and exit as a scale on the root and a separate fade on the fader.
 * Either node may be null and is then skipped.
 */
#include "screens/shop/QuickPopupMotion.h"

#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Node.h"
#include "scenes/kit/KSpriteNode.h"

namespace {
constexpr float kInSeconds = 25.0f / 60.0f;
constexpr float kFadeSeconds = 8.0f / 60.0f;
}  // namespace

void QuickPopupMotion::animateIn(engine::Node* root, KSpriteNode* fader) {
    if (root) {
        // A motion still running would go on changing the scale alongside the new one.
        root->stopAllActions();
        root->setScale(0.6f);
        root->runAction(engine::ExpoOut::create(engine::ScaleTo::create(kInSeconds, 1.0f)));
    }
    if (fader) {
        fader->stopAllActions();
        fader->runAction(engine::Sequence::create(
            {engine::FadeTo::create(1.0f / 60.0f, 0), engine::FadeTo::create(kFadeSeconds, 255)}));
    }
}

void QuickPopupMotion::animateOut(engine::Node* root, KSpriteNode* fader) {
    if (root) {
        root->stopAllActions();
        // No starting scale is set, so closing midway through the entrance shrinks or grows from
        // the current size.
        root->runAction(engine::SineOut::create(engine::ScaleTo::create(0.1f, 0.95f)));
    }
    if (fader) {
        fader->stopAllActions();
        // The fade outlasts the scaling, 8/60 s against 6/60 s, so the exit takes 8/60 s in full.
        fader->runAction(engine::FadeTo::create(kFadeSeconds, 0));
    }
}
