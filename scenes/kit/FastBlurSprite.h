#pragma once

#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"

/// A blurred picture of the whole screen, made by repeatedly drawing one render texture into
/// another with small offsets, one pass per frame for its first 60 frames.
///
/// Made from the scene running when it is created; the node is scaled so the picture covers
/// the window and is centred on the node's origin.
class FastBlurSprite : public engine::Node {
public:
    static constexpr int PASSES = 60;

    /// Null when the render textures cannot be made.
    static FastBlurSprite* create();
    ~FastBlurSprite() override;
    bool init() override;

    /// One smearing pass (only the first 60 do anything).
    void update(float dt) override;

    int getPassCount() const { return passes_; }
    /// The texture shown now.
    engine::RenderTexture* getVisibleTexture() const { return shown_.get(); }

protected:
    FastBlurSprite() = default;

private:
    engine::RefPtr<engine::RenderTexture> shown_;
    engine::RefPtr<engine::RenderTexture> hidden_;
    int passes_ = 0;
};
