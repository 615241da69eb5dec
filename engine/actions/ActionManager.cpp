/*
 * Keeps the running actions grouped by target in entries_, with index_ mapping each target to its
 * position there. Removals that may empty an entry end in sweep, which drops empty entries and
 * rebuilds index_. While update runs, sweep does nothing, so positions stay valid and new entries
 * are only appended; update sweeps once at its end. A pause is held twice: in paused_, which
 * outlives the entry, and as a flag in the entry, which update reads.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

// The pointer leads into entries_, so it is good only until an entry is added or swept.
ActionManager::Entry* ActionManager::find(Node* target) {
    auto found = index_.find(target);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

const ActionManager::Entry* ActionManager::find(Node* target) const {
    return const_cast<ActionManager*>(this)->find(target);
}

// Refuses an action that has a target, then scans all the lists as well, because an action whose
// stop() was called directly has no target yet may still be listed.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || action->target()) return;
    for (const Entry& entry : entries_) {
        for (const auto& running : entry.actions) {
            if (running.get() == action) return;
        }
    }
    Entry* entry = find(target);
    if (!entry) {
        index_[target] = entries_.size();
        // The paused argument counts only here, for a target without an entry; a target that has
        // one keeps its current flag.
        entries_.push_back({target, {}, paused || paused_.count(target) != 0});
        if (paused) paused_.insert(target);
        entry = &entries_.back();
    }
    // Listed before it is started, and entry is not used afterwards, so startWithTarget may itself
    // add or remove actions.
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

// The local reference keeps the action alive after the list lets go of it, so that stop() can
// still run. By then the action is already off the list.
void ActionManager::detach(Entry& entry, std::size_t index) {
    RefPtr<Action> action = entry.actions[index];
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry& entry : entries_) {
        for (std::size_t i = 0; i < entry.actions.size(); ++i) {
            if (entry.actions[i].get() == action) {
                detach(entry, i);
                // The sweep may move or erase entries, which ends the validity of both loops,
                // hence the immediate return.
                sweep();
                return;
            }
        }
    }
}

// Removes only the first match in the order of adding; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i]->tag() == tag) {
            detach(*entry, i);
            sweep();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    paused_.erase(target);
    Entry* entry = find(target);
    if (!entry) return;
    // The list is swapped out first, so a stop() that changes this target's actions can't disturb
    // the loop.
    std::vector<RefPtr<Action>> actions;
    actions.swap(entry->actions);
    for (auto& action : actions) action->stop();
    sweep();
}

void ActionManager::removeAllActions() {
    paused_.clear();
    for (Entry& entry : entries_) {
        std::vector<RefPtr<Action>> actions;
        actions.swap(entry.actions);
        for (auto& action : actions) action->stop();
    }
    sweep();
}

Action* ActionManager::actionByTag(int tag, Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& action : entry->actions) {
        if (action->tag() == tag) return action.get();
    }
    return nullptr;
}

std::size_t ActionManager::runningActionCount(Node* target) const {
    const Entry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

std::size_t ActionManager::totalActionCount() const {
    std::size_t count = 0;
    for (const Entry& entry : entries_) count += entry.actions.size();
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    paused_.insert(target);
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    paused_.erase(target);
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const { return paused_.count(target) != 0; }

void ActionManager::update(float dt) {
    if (updating_) return;
    updating_ = true;
    // Fixes the number of targets before stepping, so entries appended during the tick wait for
    // the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].paused || entries_[i].actions.empty()) continue;
        Node* target = entries_[i].target;
        RefPtr<Node> hold(target);
        // The copy keeps the actions alive and the iteration steady while the real list changes.
        // If A removes B, B is still in the copy, but the search below no longer finds it in the
        // entry and skips it.
        const std::vector<RefPtr<Action>> actions = entries_[i].actions;
        for (const auto& action : actions) {
            // Earlier actions of this tick may have removed it, or paused or stopped the target.
            // Entries are not erased during the update, so the index still holds.
            Entry* entry = &entries_[i];
            if (entry->paused) break;
            auto position = std::find_if(entry->actions.begin(), entry->actions.end(),
                                         [&action](const RefPtr<Action>& a) { return a.get() == action.get(); });
            if (position == entry->actions.end()) continue;
            action->step(dt);
            if (!action->isDone()) continue;
            // Fetched again because the step may have added a target, and growing entries_ would
            // leave the old pointer dangling. The action's position is searched anew for the same
            // reason: the list may have shifted.
            entry = &entries_[i];
            for (std::size_t k = 0; k < entry->actions.size(); ++k) {
                if (entry->actions[k].get() == action.get()) {
                    detach(*entry, k);
                    break;
                }
            }
        }
    }
    updating_ = false;
    sweep();
}

// Removal keeps the remaining order but shifts positions: with A, B, C and B empty, C moves from 2
// to 1, so index_ is rebuilt. paused_ is left alone, and addAction consults it when the target
// returns.
void ActionManager::sweep() {
    if (updating_) return;
    const auto kept = std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.actions.empty(); });
    if (kept == entries_.end()) return;
    entries_.erase(kept, entries_.end());
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].target] = i;
}

}  // namespace engine
