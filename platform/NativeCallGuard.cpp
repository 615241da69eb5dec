/*
 * Runs work at once under the game lock on the renderer thread, and otherwise queues it unlocked.
 */
#include "platform/NativeCallGuard.h"

void NativeCallGuard::perform(std::function<void()> work) {
    if (!work) return;
    if (engine::JavaRenderer::isRendererThread()) {
        std::lock_guard<std::recursive_mutex> lock(engine::JavaRenderer::gameLock());
        work();
        return;
    }
    engine::JavaRenderer::post(std::move(work));
}
