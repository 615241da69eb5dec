#pragma once

class QuillanMenuScene;

/// The angry/idle performance of the larger enemies: the clip runs its angry sequence on into
/// its idle sequence, and at the decision frame the idle sequence either repeats or the angry
/// sequence starts again. The clip's labels are "angry_start", "idle_start" and "idle_end".
struct EnemyPerformanceLoop {
    int idleLoops = 0;
    int angryCount = 0;

    /// Counts an idle play; below the limit the idle sequence repeats, else the angry one starts.
    void decide(QuillanMenuScene* clip, int limit);
    /// The same, comparing the count before this play with the limit.
    void decideBeforeCount(QuillanMenuScene* clip, int limit);

private:
    void startAngry(QuillanMenuScene* clip);
};
