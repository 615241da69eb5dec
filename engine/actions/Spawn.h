#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Runs actions together; lasts as long as the longest. Null entries are skipped; none gives null.
class Spawn : public IntervalAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
};

}  // namespace engine
