#pragma once

#include <cstdint>

#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"

/// A node that draws its children once into a render texture and from then on draws only that
/// texture, until `invalidate` or `flatten` asks for a redraw; a child's own changes never show
/// by themselves.
///
/// The texture covers a box centred on the node's origin: the children's extent (`calcSize`)
/// or an exact size. Across all flat nodes at most one texture is created per director frame;
/// a node whose turn has not come draws its children normally meanwhile, as it does on its first
/// draw and for 16 draws after a texture was lost.
class KFlatNode : public engine::Node {
public:
    bool drawsChildrenInPlace() const override { return false; }
    /// Texture sides are kept within these sizes (points).
    static constexpr float MIN_TEXTURE_SIZE = 16.0f;
    static constexpr float MAX_TEXTURE_SIZE = 1024.0f;

    static KFlatNode* create();
    ~KFlatNode() override;

    bool init() override;
    /// Draws the texture again at once.
    virtual void flatten();
    /// The next draw draws the texture again.
    virtual void invalidate();
    /// Captures exactly (w, h) around the origin into a texture of (tw, th) pixels; a side of 0
    /// or less takes the captured size.
    virtual void setExactSize(float w, float h, float tw, float th);

    /// The children's extent around the origin (nothing with an exact size).
    void calcSize();
    /// Makes the texture when missing, and draws the children into it when dirty.
    void updateRT();

    void visit(const engine::Mat4& parentModelView) override;
    void update(float dt) override;

    /// When set, each drawing of the texture is read back once and the texture's draws fill only
    /// the boxes around what it holds: for clouds or frames along the edges of a large capture.
    void setTrimmedToContent(bool trimmed) { trimmedToContent_ = trimmed; }
    /// When set, a new texture starts translucent green and redraws keep the old contents.
    void setDebugTint(bool tint) { debugTint_ = tint; }
    bool isDirty() const { return dirty_; }
    engine::RenderTexture* getRenderTexture() const { return renderTexture_.get(); }
    const engine::Size& getCapturedSize() const { return contentSize(); }
    const engine::Size& getTextureSize() const { return textureSize_; }
    int getVisitCount() const { return visitCount_; }
    /// How many times the texture was drawn, for tests and diagnostics.
    int getRedrawCount() const { return redraws_; }

protected:
    KFlatNode() = default;

private:
    bool textureFailed() const;
    void releaseTexture();

    // The director frame in which a flat node last made its texture.
    static std::uint32_t lastCreationFrame_;
    static bool anyCreation_;

    engine::RefPtr<engine::RenderTexture> renderTexture_;
    engine::Size textureSize_;
    bool creationFailed_ = false;
    bool exactSize_ = false;
    bool dirty_ = false;
    bool debugTint_ = false;
    bool trimmedToContent_ = false;
    int visitCount_ = 0;
    int redraws_ = 0;
};
