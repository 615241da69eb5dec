#pragma once

#include "engine/core/Node.h"

namespace engine {

/// The root of what the director shows; pages and overlays are its children. Starts at window size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
