/*
 * Overrides the virtual width rule that the grassland's scroller calls, so strip spacing and
 * wrapping both follow it.
 */
#include "actors/locations/LowGrassScene.h"

#include <cmath>

#include "engine/core/Node.h"

float LowGrassScene::getCalculatedWidth(const engine::Node* node) const {
    return std::fabs(node->contentSize().width * node->scaleX()) - 0.5f;
}
