#pragma once

#include <functional>

#include "engine/base/Rect.h"
#include "engine/core/Node.h"

namespace engine {

/// Something a `Menu` can press: a callback, enabled and selected states and a touch padding.
///
/// `activate` calls the callback synchronously with the item when the item is enabled. The
/// target is not retained (it usually owns the menu). Anchor (0.5, 0.5).
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// A member of `target` taking the item; a null target clears the callback.
    template <class T>
    void setTarget(T* target, void (T::*member)(Object*)) {
        if (!target || !member) {
            callback_ = nullptr;
            return;
        }
        callback_ = [target, member](MenuItem* item) { (target->*member)(item); };
    }

    virtual void activate();
    virtual void select() { selected_ = true; }
    virtual void unselect() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Extra hit area on every side, in the parent's units (divided by the x scale in item space).
    void setPadding(float padding) { padding_ = padding; }
    float padding() const { return padding_; }
    /// The item's box in its parent's space.
    Rect rect() const;
    /// True when a world point lies in (0,0)-size widened by padding ÷ scaleX, in item space.
    bool hitTest(const Point& worldPoint) const;

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
    float padding_ = 0.0f;
};

}  // namespace engine
