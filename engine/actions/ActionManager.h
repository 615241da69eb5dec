#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Object.h"

namespace engine {

class Action;
class Node;

/// Steps every running action once per tick, before any scheduled update.
///
/// Actions are retained until they finish or are removed. Targets are not retained (a node
/// removes its actions when it dies) but are held while their actions step, so an action may
/// remove its own node. Actions added during a tick start stepping on the next one.
class ActionManager : public Object {
public:
    /// Starts the action on the target; a target starts paused when `paused` or when it was
    /// paused before. An action that is already running is refused.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    /// Also forgets that the target was paused.
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* actionByTag(int tag, Node* target) const;
    std::size_t runningActionCount(Node* target) const;
    std::size_t totalActionCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<RefPtr<Action>> actions;
        bool paused;
    };
    Entry* find(Node* target);
    const Entry* find(Node* target) const;
    void detach(Entry& entry, std::size_t index);
    void sweep();

    std::vector<Entry> entries_;  // in order of each target's first action
    std::unordered_map<Node*, std::size_t> index_;
    std::unordered_set<Node*> paused_;  // also targets without actions, as the scheduler keeps them
    bool updating_ = false;
};

}  // namespace engine
