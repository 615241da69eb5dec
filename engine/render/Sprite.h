#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Color3B.h"
#include "engine/base/Quad.h"
#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/render/AlphaWeightedTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine {

/// A textured quad: a whole texture, a rectangle of it or a sheet frame.
///
/// Alpha: premultiplied textures (images with alpha, text) default to the blend
/// (ONE, ONE_MINUS_SRC_ALPHA) with opacity modifying the colour; other textures to
/// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) without. The quad (vertex colours, positions in node space
/// and texture coordinates) may be read and written; `onColorChanged` rebuilds its colours.
/// Anchor (0.5, 0.5). A sprite inside a `SpriteBatch` is drawn by the batch.
class Sprite : public Node, public RGBA {
public:
    /// An empty sprite (no texture, draws nothing).
    static Sprite* create();
    /// Null when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    /// The whole texture, or a rectangle of it in points; null for a null texture.
    static Sprite* create(Texture* texture);
    static Sprite* create(Texture* texture, const Rect& rectInPoints);
    static Sprite* createFromFrame(SpriteFrame* frame);
    /// From the shared frame cache; null when the name is missing.
    static Sprite* createFromFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    /// Sprites alive right now (labels included), for the developer log of live objects.
    static long liveCount();

    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rectInPoints, bool rotated = false);
    bool initWithFile(const std::string& file);
    bool initWithFrame(SpriteFrame* frame);

    /// Changes the texture; the rect is kept (use setTextureRect). The blend and opacity rule
    /// take the texture's alpha defaults when its kind (premultiplied or not) differs.
    virtual void setTexture(Texture* texture);
    Texture* texture() const { return texture_.get(); }
    /// The rect in points; `untrimmedSize` (content size) defaults to the rect's size.
    virtual void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = Size());
    const Rect& textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    /// Shows a frame: its texture, rect, rotation, offset and original size. Null is ignored.
    void setFrame(SpriteFrame* frame);
    /// The shown picture as a frame (texture, rect, offset, size) for another sprite to copy.
    SpriteFrame* currentFrame() const;
    const Point& frameOffset() const { return frameOffset_; }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // RGBA
    void setColor(const Color3B& color) override;
    Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }
    /// Rewrites the quad's vertex colours from colour and opacity.
    virtual void onColorChanged();

    void setBlend(const Blend& blend) { blend_ = blend; }
    const Blend& blend() const { return blend_; }
    /// Null restores the standard "ShaderPositionTextureColor" program.
    void setProgram(ShaderProgram* program);
    ShaderProgram* program() const { return program_.get(); }
    /// Filtering of the sprite's texture (shared by every user of the texture).
    void setFiltering(Texture::Filter filter);

    Quad& quad() { return quad_; }
    const Quad& quad() const { return quad_; }

    void draw() override;
    Sprite* asSprite() override { return this; }
    const Sprite* asSprite() const override { return this; }
    /// True when a `SpriteBatch` ancestor draws this sprite.
    bool isInBatch() const;
    /// False for a sprite whose draw is not its quad in its colours (feathered edges, a label's
    /// passes): its opaque texels tell nothing of the window.
    virtual bool drawsItsQuad() const { return true; }
    /// The window pixels (x, y, width, height) this sprite's next draw surely replaces, for a draw
    /// under `modelView` now: false unless it is drawn as its quad in place (`drawnAsItsQuadInPlace`),
    /// it draws opaque pixels there (the texture's opaque rows at full opacity, the standard program
    /// and blend) and its quad stays an axis-aligned rectangle on the window. What is drawn earlier
    /// under that box never shows.
    bool opaqueWindowBox(const Mat4& modelView, int box[4]) const;
    /// The window boxes (x, y, width, height) this sprite's next draw surely replaces, slab by slab
    /// of its texture's opaque columns (`Texture::opaqueSlabs`), appended to `boxes`, under the same
    /// conditions as `opaqueWindowBox`: false, with none appended, when there are none.
    bool opaqueWindowBoxes(const Mat4& modelView, std::vector<std::array<int, 4>>& boxes) const;
    /// The window boxes (x, y, width, height) outside which this sprite's next draw under `mvp`
    /// leaves every pixel as it is, slab by slab of its texture's content (`Texture::contentSlabs`),
    /// appended to `boxes`: false, with none appended, when they cannot be told apart from the
    /// quad's box (a quad not upright, a program or blend that draws zero texels).
    bool contentWindowBoxes(const Mat4& mvp, std::vector<std::array<int, 4>>& boxes) const;
    /// For the next draw only: the window boxes (x, y, width, height; disjoint) it fills, what it
    /// would draw elsewhere being painted over opaquely later in the frame. An empty list draws
    /// nothing; null draws the whole.
    void setPiecesForNextDraw(const std::vector<std::array<int, 4>>* pieces);
    bool hasPiecesForNextDraw() const { return hasPieces_; }
    /// The boxes set for the next draw; meaningful while `hasPiecesForNextDraw`.
    const std::vector<std::array<int, 4>>& piecesForNextDraw() const { return pieces_; }
    /// The window pixels the quad can reach under `mvp`; false when it has no such box (it lies
    /// wholly outside the viewport or reaches behind the eye).
    bool quadWindowBox(const Mat4& mvp, int box[4]) const;
    /// True when a draw would change what shows at `nodePoint` (node space): the point lies on the
    /// quad, the quad is not invisible and, on an upright quad, the texel there lies in the content
    /// of its texture (`Texture::contentSlabs`), so clear margins and holes of the art paint nothing.
    bool paintsAt(const Point& nodePoint) const;
    /// True when drawing would leave every pixel as it is (an invisible quad under the standard program).
    bool drawsNothing() const;

protected:
    /// Rebuilds positions and texture coordinates from the rect, offset and flips.
    void updateQuad();

private:
    void applyAlphaDefaults();
    /// True when the draw goes through the standard program: the sprite's own, or one standing in
    /// for it (`ShaderProgram::programToDraw`).
    bool drawsWithStandardProgram() const;
    /// True when zero texels leave the frame as it is: a program that keeps transparent texels
    /// (`ShaderProgram::keepsTransparentTexels`, the standard one among them), a blend that keeps
    /// the destination under a zero source, and neither depth nor stencil written.
    bool zeroTexelsDrawNothing() const;
    enum class Coverage { Whole, Part, None };
    /// How much of the quad can reach the texture's content texels under `mvp`; for a part, the
    /// window box (x, y, width, height in pixels) that holds every pixel that can.
    Coverage contentCoverage(const Mat4& mvp, int box[4]) const;
    /// True when the quad under `mvp` reaches no pixel of the viewport (a scrolled-away tile).
    bool missesViewport(const Mat4& mvp) const;
    /// A texture of one colour under the standard program is that colour times the vertex
    /// colour: true with `solid`, the quad in that colour for the colour program, which samples
    /// nothing and costs a software rasteriser far less per pixel.
    bool uniformColourQuad(Quad& solid) const;
    /// True when the four corners share one vertex colour.
    bool oneVertexColour() const;
    /// True when the quad is as this class builds it (or a caller kept it): an axis-aligned
    /// rectangle of some size in both node and texture space, u along x and v along y, at z 0.
    bool uprightInNodeAndTexture() const;
    /// True when fully opaque texels come out as themselves: the standard program at full vertex
    /// alpha, under a blend that then keeps only the source.
    bool opaqueTexelsReplace() const;
    /// True when the standard program draws fully opaque pixels under a blend that then keeps
    /// only the source, so blending can be off.
    bool coversOpaquely() const;
    /// `opaqueWindowBox` for a draw under `mvp`, whether or not the sprite is shown.
    bool opaqueBox(const Mat4& mvp, int box[4]) const;
    /// True when the next frame draws this sprite as its quad where its transform puts it: it and
    /// its ancestors are shown, none draws its children elsewhere, it is not in a batch.
    bool drawnAsItsQuadInPlace() const;
    /// `opaqueWindowBoxes` and `contentWindowBoxes` worked out afresh, for a draw under `mvp` and
    /// `viewport` that meets their conditions.
    bool findOpaqueWindowBoxes(const Mat4& mvp, const int viewport[4], std::vector<std::array<int, 4>>& boxes) const;
    bool findContentWindowBoxes(const Mat4& mvp, const int viewport[4], std::vector<std::array<int, 4>>& boxes) const;
    /// Solid rows fewer than this on the window are drawn with the rest, not apart.
    static constexpr int kSplitRows = 16;
    /// The window pixels surely inside the quad whose corners are `corners` under `mvp` and
    /// `viewport`, when they make an axis-aligned rectangle on the window.
    static bool innerWindowBox(const Mat4& mvp, const int viewport[4], const Vertex corners[4], int box[4]);
    /// The pieces set for this draw within `drawn` and the scissor box in force, into `boxes`.
    void keepPieces(const int drawn[4], std::vector<std::array<int, 4>>& boxes) const;
    /// The rows of `piece` below `band`, in it and above it (first, end), each of the piece's rows
    /// in one of them.
    static void rowsAroundBand(const std::array<int, 4>& piece, const int band[4], int rows[3][2]);
    /// Draws the boxes of a cut draw (`drawnQuad`, prepared under `mvp`) as the quad
    /// trimmed to each, in one draw (two with an opaque `band` of rows, drawn with blending off),
    /// not one scissored draw a box: false, with nothing drawn, when the quad cannot be trimmed so.
    bool drawPiecesTrimmed(const Mat4& mvp, const Quad* drawnQuad, std::vector<std::array<int, 4>>& boxes,
                           const int band[4]);
    /// An additive draw of one colour that is not white, through the standard program: true with
    /// the texture weighted by its alpha (`AlphaWeightedTexture`), `white` (the quad, white) and
    /// `constant` (the colour times its alpha) for a draw under (CONSTANT_COLOR, ONE), the same sum,
    /// when the texture is smooth enough for that to keep every pixel (`keepsPixelsUnder`).
    bool weightedAdditiveDraw(Texture*& weighted, Quad& white, float constant[4]);

    /// The window boxes worked out for a draw, kept while what they depend on stays: a frame's
    /// culling asks for the same sprites' boxes again and again though few of them move.
    struct BoxesMemo {
        bool valid = false;
        Mat4 mvp;
        int viewport[4] = {0, 0, 0, 0};
        Quad quad;
        const Texture* texture = nullptr;
        unsigned texelsRevision = 0;
        Blend blend;
        const ShaderProgram* program = nullptr;
        bool found = false;
        std::vector<std::array<int, 4>> boxes;
        /// The boxes kept, or those `find` works out now (kept for next time), appended to `out`;
        /// what `find` answered.
        bool answer(const Sprite& sprite, const Mat4& mvp, const int viewport[4], std::vector<std::array<int, 4>>& out,
                    const std::function<bool(std::vector<std::array<int, 4>>&)>& find);
        bool holds(const Sprite& sprite, const Mat4& mvp, const int viewport[4]) const;
        void keep(const Sprite& sprite, const Mat4& mvp, const int viewport[4]);
    };

    RefPtr<Texture> texture_;
    RefPtr<ShaderProgram> program_;
    mutable BoxesMemo opaqueMemo_;
    mutable BoxesMemo contentMemo_;
    std::vector<std::array<int, 4>> pieces_;
    bool hasPieces_ = false;
    Rect rect_;
    bool rotated_ = false;
    Point frameOffset_;
    bool flipX_ = false;
    bool flipY_ = false;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = false;
    Blend blend_ = Blend::normal();
    Quad quad_;
    std::unique_ptr<AlphaWeightedTexture> weighted_;
};

}  // namespace engine
