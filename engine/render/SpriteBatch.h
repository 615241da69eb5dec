#pragma once

#include <string>
#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Quad.h"
#include "engine/core/Node.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace engine {

/// Draws its sprite descendants in one call with its own texture.
///
/// Children are sprites of the batch's texture; each frame the batch gathers the quads of the
/// visible ones (hidden or undrawn sprites and their subtrees are skipped), transformed into
/// batch space, and draws them in tree order. Capacity grows on demand.
class SpriteBatch : public Node {
public:
    /// Null when the file cannot be loaded.
    static SpriteBatch* create(const std::string& file, std::size_t capacity = 29);
    static SpriteBatch* create(Texture* texture, std::size_t capacity = 29);

    bool initWithTexture(Texture* texture, std::size_t capacity);

    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* texture);
    void setBlend(const Blend& blend) { blend_ = blend; }
    const Blend& blend() const { return blend_; }
    std::size_t capacity() const { return quads_.capacity(); }
    /// Quads drawn by the last `draw`.
    std::size_t drawnQuads() const { return drawn_; }

    void draw() override;
    bool batchesItsSprites() const override { return true; }

private:
    void gather(Node* node, const Mat4& toBatch);

    RefPtr<Texture> texture_;
    RefPtr<ShaderProgram> program_;
    Blend blend_ = Blend::premultiplied();
    std::vector<Quad> quads_;
    std::size_t drawn_ = 0;
};

}  // namespace engine
