/*
 * Shifts a node by a fixed step without elapsed time, so the call rate sets the speed.
 */
#include "scenes/kit/ScrollBehaviour.h"

#include "engine/core/Node.h"

void ScrollBehaviour::updateScroll(engine::Node* node) {
    if (node) node->setPositionX(node->positionX() + 1.0f);
}
