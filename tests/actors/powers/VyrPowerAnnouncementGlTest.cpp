/*
 * Checks that the power banner is still made when the shown power has no logo of its own, and when
 * its layout has no place for one.
 */
#include <gtest/gtest.h>

#include "actors/powers/VyrPowerAnnouncement.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

class VyrPowerAnnouncementGl : public actortest::ActorGlFixture {};

TEST_F(VyrPowerAnnouncementGl, APowerWithoutItsOwnLogoShowsTheFallback) {
    clips.image("logo_EarthTap.png", 8, 8);
    clips.add("VyrPowerAnnouncement.zip", Clips::clip(40, {Clips::sprite("logo_placeholder", 40)}));
    // A static that has to be set before create(), which takes the power to show from it. The only
    // logo registered here is the EarthTap one.
    VyrPowerAnnouncement::ABILITY = 203;
    engine::RefPtr<VyrPowerAnnouncement> banner(VyrPowerAnnouncement::create());
    ASSERT_NE(banner.get(), nullptr);
    EXPECT_EQ(banner->getShownAbility(), 203);
    ASSERT_NE(banner->getLogo(), nullptr);
    EXPECT_NE(banner->getLogo()->parent(), nullptr);

    clips.add("VyrPowerAnnouncement.zip", Clips::clip(40, {}));
    engine::RefPtr<VyrPowerAnnouncement> bare(VyrPowerAnnouncement::create());
    ASSERT_NE(bare.get(), nullptr) << "a layout without the placeholder still makes a banner";
    EXPECT_EQ(bare->getLogo(), nullptr);
}

}  // namespace
