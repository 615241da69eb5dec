#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

/// The island's ground (the low-detail map and the tiles over it) drawn once into a texture the
/// size of the window while nothing of it changes, and from then on copied texel for texel.
///
/// The tiles are large textures shown small, drawn as feathered strips: sampling them costs a
/// software rasteriser much, and their strips keep every bin they reach off its 8-bit path, for
/// the layers drawn over them too. The copy starts from the frame's clear colour and replaces the
/// window's pixels unblended, so it stands only where the ground is the first thing the frame
/// draws; then every channel of the ground is what drawing it gives, and the layers over it round
/// as the 8-bit path does (a unit or so, a few channels by 4). Whatever changes the ground (the
/// camera, a tile loading, fading or feathering, a layer shown or hidden, the window, the clear
/// colour) draws it directly again until it has held still from one director frame to the next.
/// The cache follows the culling switch (`engine::CoverCuller::setEnabled`): off, the ground
/// always draws itself.
class IslandGroundCache : public engine::Node {
public:
    /// A still layer drawn over the ground, with moving layers between the two. The copy holds it
    /// in the window boxes `boxes` where it is a plain tint the layers between take washed (its
    /// sprite's next draw is set to them); `version` follows whatever else its picture holds.
    /// A second copy holds the ground with the layer drawn whole over it, drawn where the layers
    /// between leave every pixel as it is this frame (`beyond`; the first copy goes in `reach`,
    /// the two disjoint and making the window). When the ground draws itself instead, the layer's
    /// sprite's own next draw is set to `plain` (the window but `boxes`).
    struct Wash {
        engine::Node* layer = nullptr;
        engine::Sprite* sprite = nullptr;
        std::vector<std::array<int, 4>> boxes;
        std::uint32_t version = 0;
        std::vector<std::array<int, 4>> plain, reach, beyond;
    };

    static IslandGroundCache* create();

    /// Before the page draws: `layers`, in drawing order, are drawn under `modelView` (their
    /// parent's); `firstInFrame` says that nothing of the frame is drawn before the page. When the
    /// layers stand as they stood last frame their picture is made if needed, they are hidden for
    /// this draw and this node, which the page draws before them, draws the copy in their place
    /// (or, when something was drawn meanwhile, the layers themselves). Ends the previous
    /// frame's `restore` first.
    /// With `wash`, the copy holds it over the ground (drawn under `modelView` too); the page then
    /// leaves it out of its own draw there.
    void prepare(const std::vector<engine::Node*>& layers, const engine::Mat4& modelView, bool firstInFrame,
                 const Wash* wash = nullptr);
    /// After the page drew: the layers hidden for it are shown again.
    void restore();
    /// Whether the ground is the copy in the draw under way.
    bool isCopying() const { return copying_; }
    /// Whether the copy in the draw under way holds the wash prepared with it, and the layer
    /// drawn whole over the ground beyond the reach of the layers between.
    bool isWashed() const { return copying_ && washed_; }

    void visit(const engine::Mat4& parentModelView) override;

    /// How many frames drew the copy and how many times the picture was made, for tests.
    int getCopiedDraws() const { return copiedDraws_; }
    int getCaptures() const { return captures_; }

protected:
    IslandGroundCache() = default;

private:
    /// What the layers' picture follows, word by word; empty when the window cannot take a copy.
    std::vector<std::uint32_t> describe(const std::vector<engine::Node*>& layers, const engine::Mat4& modelView) const;
    bool capture(const std::vector<engine::Node*>& layers, const engine::Mat4& modelView);
    /// The wash, when there is one, drawn over what is drawn.
    void drawWash(const engine::Mat4& modelView);
    /// A render texture the size of the window, drawn texel for texel; null when none is made.
    static engine::RenderTexture* makePicture();

    engine::RefPtr<engine::RenderTexture> picture_;
    /// The ground with the wash's layer drawn whole over it.
    engine::RefPtr<engine::RenderTexture> over_;
    std::vector<std::uint32_t> lastFrame_;
    /// The director frame in which the layers last stood otherwise.
    std::uint32_t changedAt_ = 0;
    std::vector<std::uint32_t> captured_;
    std::vector<engine::RefPtr<engine::Node>> hidden_;
    engine::Mat4 modelView_;
    unsigned drawsAtPrepare_ = 0;
    Wash wash_;
    bool washed_ = false;
    bool copying_ = false;
    int copiedDraws_ = 0;
    int captures_ = 0;
};
