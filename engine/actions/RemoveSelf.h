#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

/// Removes the node from its parent with cleanup.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    void update(float t) override;
};

}  // namespace engine
