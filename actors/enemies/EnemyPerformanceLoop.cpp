/*
 * Chooses at the end of an idle play whether the clip repeats it or turns angry, using counters
 * that persist between calls.
 */
#include "actors/enemies/EnemyPerformanceLoop.h"

#include "scenes/timeline/QuillanMenuScene.h"

// With limit 2 the first call counts 1 and repeats, and the second counts 2 and starts angry, so
// the limit equals the number of idle plays.
void EnemyPerformanceLoop::decide(QuillanMenuScene* clip, int limit) {
    if (!clip) return;
    ++idleLoops;
    if (idleLoops < limit) {
        clip->gotoAndPlay(std::string("idle_start"));
        return;
    }
    startAngry(clip);
}

void EnemyPerformanceLoop::decideBeforeCount(QuillanMenuScene* clip, int limit) {
    if (!clip) return;
    // Testing the old count gives one play more than the limit: with limit 3, counts 0, 1 and 2
    // repeat and 3 turns angry, after four plays.
    const int before = idleLoops++;
    if (before < limit) {
        clip->gotoAndPlay(std::string("idle_start"));
        return;
    }
    startAngry(clip);
}

void EnemyPerformanceLoop::startAngry(QuillanMenuScene* clip) {
    // The idle count restarts for the next run, while angryCount keeps growing because callers use
    // its parity to pick the next limit.
    idleLoops = 0;
    ++angryCount;
    clip->gotoAndPlay(std::string("angry_start"));
}
