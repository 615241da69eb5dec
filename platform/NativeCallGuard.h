#pragma once

#include <functional>
#include <mutex>

#include "engine/jni/JavaRenderer.h"

/// Keeps natives that a Java thread other than the renderer thread may call away from the frame
/// code's state. Work without an answer runs at once on the renderer thread and is otherwise
/// queued for the start of the next frame; an answer is computed under the game lock, which the
/// renderer thread holds while it runs a frame.
class NativeCallGuard {
public:
    static void perform(std::function<void()> work);

    template <class Answer>
    static auto answer(Answer compute) -> decltype(compute()) {
        std::lock_guard<std::recursive_mutex> lock(engine::JavaRenderer::gameLock());
        return compute();
    }
};
