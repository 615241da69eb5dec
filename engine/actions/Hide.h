#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

/// Makes the node invisible.
class Hide : public InstantAction {
public:
    static Hide* create();
    void update(float t) override;
};

}  // namespace engine
