#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class AbstractAnimatedScene;
class AnimatedMenuScene;
class VerticalDirtAnimatedScene;

/// The common build of the climbing and descending locations: stretchers above and below the
/// stage, 28 speed lines that flash along the track, a sky drifting from side to side, a looping
/// floor clip between a back and a front depth layer, and the rock clip that moves rock pictures
/// between those layers.
///
/// Owned by its location scene; it holds one reference to the floor clip and to the rock clip.
class VerticalTrack {
public:
    static constexpr int SPEED_LINES_PER_ROW = 14;
    static constexpr float DEFAULT_PLAYBACK_RATE = 120.0f;

    VerticalTrack() = default;
    VerticalTrack(const VerticalTrack&) = delete;
    VerticalTrack& operator=(const VerticalTrack&) = delete;
    ~VerticalTrack();

    /// The build steps after the layout was loaded, up to the rock clip's `setup`.
    void build(AbstractAnimatedScene* scene, const std::string& floorZip, VerticalDirtAnimatedScene* rockClip,
               const std::string& rocksZip, int rockCount);
    /// Both clips at the given frame time, advanced by dt.
    void advanceClips(float frameTime, float dt);
    /// Line i flashes and shrinks over a 15-step cycle, neighbours 3 steps apart.
    void flashSpeedLines(float sceneClock);
    /// The sky eases from the window's right edge to its left over 1000 steps and back.
    void driftSky(float sceneClock, float leftX, float rightX);
    /// The frame time of both clips: 1 / rate, until the next frame sets it again.
    void devSetPlaybackRate(float rate);

    float playbackRate = DEFAULT_PLAYBACK_RATE;
    std::vector<engine::Sprite*> speedLines;
    std::map<engine::Sprite*, float> speedLineScaleX;
    engine::Sprite* sky = nullptr;
    engine::Node* ground = nullptr;
    AnimatedMenuScene* floor = nullptr;
    engine::Node* backLayer = nullptr;
    engine::Node* frontLayer = nullptr;
    VerticalDirtAnimatedScene* objects = nullptr;
    engine::Node* rockA = nullptr;
    engine::Node* rockB = nullptr;
    std::vector<engine::Node*> rocks;
};
