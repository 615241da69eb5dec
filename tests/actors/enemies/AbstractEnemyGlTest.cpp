/*
 * Checks the enemy behaviour that needs images and shaders, using the offscreen view of the GL
 * fixture: where a kind can be tapped, and how a strong hit recolours its sprites. Enemies are
 * made directly from the manager and updated by hand. No scene runs them, so scale and state are
 * brought to rest in the test before anything is measured.
 */
#include <gtest/gtest.h>

#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

class AbstractEnemyGl : public actortest::ActorGlFixture {
protected:
    engine::RefPtr<AbstractEnemy> make(int kind) {
        return engine::RefPtr<AbstractEnemy>(VyrEnemyManager::sharedManager()->createByType(kind));
    }
};

TEST_F(AbstractEnemyGl, TheHitAreaFollowsTheKindsRow) {
    clips.image("whiteTile16.png", 16, 16);
    const struct {
        int kind;
        const char* clip;
        bool hit;
    } cases[] = {{105, "enemy_Dumpster.zip", true}, {321, "enemy_TentacleMutant.zip", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        clips.add(c.clip, Clips::enemy(10));
        engine::RefPtr<AbstractEnemy> enemy = make(c.kind);
        ASSERT_NE(enemy.get(), nullptr);
        ASSERT_NE(enemy->getHitArea(), nullptr);
        // Off the scene the spawning scale action never runs; stand the enemy at full size.
        enemy->stopAllActions();
        enemy->setScale(1.0f);
        EXPECT_FALSE(enemy->getHitArea()->isDrawEnabled());
        // The point 200 above the origin tells the two rows apart: it lies inside the area of kind
        // 105 and outside that of kind 321. The next check takes its height from the kind's own
        // row and hits for both.
        EXPECT_EQ(enemy->hitTest(enemy->nodeToWorld(engine::Point(0.0f, 200.0f))), c.hit);
        EXPECT_TRUE(enemy->hitTest(enemy->nodeToWorld(engine::Point(0.0f, AbstractEnemy::hitRowForKind(c.kind).y))));
    }
    EXPECT_EQ(AbstractEnemy::hitRowForKind(305).width, 300.0f) << "kinds without a row use the default";
}

TEST_F(AbstractEnemyGl, AStrongHitWashesEveryVisiblePartWithOneSharedShader) {
    const std::string shader = std::string(SOLVANE_SOURCE_DIR) + "/assets/shaders/wash.fsh";
    FileUtil::setFullPathFromRelativePath(shader, "wash.fsh");
    engine::Files::shared().setFullPathFromRelativePath(shader, "wash.fsh");
    clips.image("part.png", 8, 8);
    // The other sprites of the layout name no image, so this part gives the wash a real picture to
    // draw.
    const std::string part = layouttest::object("sprite", "body", "0,0,1,1,0,255|n|n", "\"sprite\":\"part.png\"");
    clips.add("enemy_Can.zip", Clips::enemy(3, {part}));
    engine::RefPtr<AbstractEnemy> enemy = make(EnemyNS::CAN);
    ASSERT_NE(enemy.get(), nullptr);
    for (int i = 0; i < 18; ++i) enemy->update(1.0f / 60.0f);
    enemy->shake(1.0f, false, true);
    std::vector<engine::Sprite*> sprites = enemy->getSpritesForEffects();
    ASSERT_FALSE(sprites.empty());
    engine::ShaderProgram* shared = sprites.front()->program();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->tag, 8002);
    for (engine::Sprite* sprite : sprites) EXPECT_EQ(sprite->program(), shared);
    EXPECT_EQ(shared->programToDraw(), shared) << "the flash draws through the wash";
    EXPECT_TRUE(shared->keepsTransparentTexels()) << "so the parts' transparent canvas is not filled";
    // A strong hit sets the flash countdown to 8 and each update takes one off, so eight updates
    // bring it exactly to 0. The shader stays on the sprites, and only the program it draws with
    // changes.
    for (int i = 0; i < 8; ++i) enemy->update(1.0f / 60.0f);
    EXPECT_EQ(enemy->getFlashCountdown(), 0);
    EXPECT_EQ(sprites.front()->program(), shared) << "the sprites keep the shader at rest";
    // At rest the wash shows the sprite unchanged: the plain program draws it, for less.
    EXPECT_EQ(shared->programToDraw(),
              engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor));
    enemy->shake(1.0f, false, true);
    EXPECT_EQ(shared->programToDraw(), shared) << "the next flash";
}

}  // namespace
