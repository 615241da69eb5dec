/*
 * Checks the sideways shift that keeps a tooltip's bubble on screen, then closing a tooltip and
 * showing one without its layout. The shift is tested on plain numbers; the other tests hang a
 * popup on a bare node used as the HUD. No scene runs, so the closing test plays its frame by
 * calling update itself.
 */
#include <gtest/gtest.h>

#include "battle/VyrTooltipPopup.h"
#include "engine/base/AutoreleasePool.h"

namespace {

class VyrTooltipPopupTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
};

TEST_F(VyrTooltipPopupTest, TheBubbleStaysFiveInsideTheScreen) {
    const struct {
        // A bubble centred at 680 reaches 780 where 715 is the limit, so it moves by -65; one
        // centred at 40 starts at -60 and moves by 65 to start at 5.
        float x, halfWidth, screen, shift;
    } cases[] = {
        {360.0f, 100.0f, 720.0f, 0.0f},   // fits
        {680.0f, 100.0f, 720.0f, -65.0f}, // past the right edge
        {40.0f, 100.0f, 720.0f, 65.0f},   // past the left edge
        {105.0f, 100.0f, 720.0f, 0.0f},   // exactly at the margin
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(VyrTooltipPopup::bubbleShiftFor(c.x, c.halfWidth, c.screen), c.shift) << c.x;
    }
}

TEST_F(VyrTooltipPopupTest, ClosingAnOpeningTooltipRemovesItOnTheNextFrame) {
    engine::RefPtr<engine::Node> hud(engine::Node::create());
    VyrTooltipPopup* popup = VyrTooltipPopup::create();
    ASSERT_NE(popup, nullptr);
    // Keeps the popup alive after update takes it out of the hud, so its state can still be read.
    engine::RefPtr<VyrTooltipPopup> held(popup);
    hud->addChild(popup);
    EXPECT_EQ(popup->getTooltipState(), VyrTooltipPopup::STATE_OPENING);
    EXPECT_FALSE(popup->isTooltipClosing());
    popup->closeTooltip();
    EXPECT_EQ(popup->getTooltipState(), VyrTooltipPopup::STATE_CLOSED);
    EXPECT_TRUE(popup->isTooltipClosing());
    EXPECT_FALSE(popup->isTooltipClosed());
    popup->update(1.0f / 60.0f);
    EXPECT_TRUE(popup->isTooltipClosed());
    EXPECT_EQ(popup->parent(), nullptr);
    popup->closeTooltip();
    EXPECT_EQ(popup->getTooltipState(), VyrTooltipPopup::STATE_REMOVED) << "a removed tooltip stays removed";
}

TEST_F(VyrTooltipPopupTest, WithoutItsLayoutShowingDoesNothing) {
    engine::RefPtr<engine::Node> hud(engine::Node::create());
    engine::RefPtr<VyrTooltipPopup> popup(VyrTooltipPopup::create());
    // The 2 seconds passed here must not be taken over: the value stays at 1 in both calls.
    popup->showTooltip(engine::Point(100.0f, 100.0f), "hello", 2.0f);
    EXPECT_FLOAT_EQ(popup->getShownSeconds(), 1.0f) << "no parent yet";
    hud->addChild(popup.get());
    popup->showTooltip(engine::Point(100.0f, 100.0f), "hello", 2.0f);
    EXPECT_FLOAT_EQ(popup->getShownSeconds(), 1.0f) << "no arrow and bubble without the layout";
}

}  // namespace
