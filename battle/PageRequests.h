#pragma once

#include <cstdint>
#include <string>

#include "battle/IdleEarningsReward.h"
#include "scenes/pages/PageId.h"

// What the battle and its HUD leave for the pages and popups they open, and read back from them.
// The values live here, below the screens and the island; each page's class inherits its own part,
// so the names stay the page's own (`VyrShopPage::IS_PRESTIGE`, `VyrInternetNoticePopup::DISPLAYED`).

/// `VyrShopPage`: opened from the prestige road.
struct ShopPageRequest {
    static bool IS_PRESTIGE;
};

/// `VyrPowerGalleryPage`: opened from the prestige road.
struct PowerGalleryRequest {
    static bool IS_PRESTIGE;
};

/// `IslandEngine`: opened from the prestige road; the hut tutorial running.
struct IslandRequest {
    static bool IS_PRESTIGE;
    static bool IS_HUT_TUTORIAL;
};

/// `TapPalletEngine`: which scene the next tap page plays, and whether its tutorial runs.
struct TapSceneRequest {
    static constexpr int MODE_RECYCLING = 1;
    static constexpr int MODE_OUTBREAK = 2;
    static int TYPE;
    static bool IS_TUTORIAL;
};

/// `VyrSunmerePage`: the prestige that leads there and the points it brings.
struct SunmereRequest {
    static bool IS_PRESTIGE;
    static int PRESTIGE_POINTS;
    static int PP_STAGE;
    static int PP_BOSS;
    static int PP_CHESTS;
    static int PP_BONUS_LEVEL;
};

/// `VyrInfoPopup`: the page id of the information to show.
struct InfoPopupRequest {
    static PageId PAGE;
};

/// `VyrInternetNoticePopup`: whether it may show, has shown, and the battle's two country checks.
struct InternetNoticeRequest {
    static bool ENABLED;
    static bool DISPLAYED;
    static bool INTERNET_CHECK_DONE;
    static bool ENTER_GDPR_REGION_CHECK_DONE;
};

/// `VyrIdleEarningsPopup`: the earnings the battle hands it to pay.
struct IdleEarningsRequest {
    static IdleEarningsReward REWARD;
};

/// `VyrAddGladionPopup`: the orbs changed since it last drew them.
struct AddGladionRequest {
    static bool ORB_CHANGE;
};

/// `VyrCloudSavePopup`: asked for, and the answer to its overwrite question.
class CloudSavePrompt {
public:
    static bool WANTS_TO_BE_SHOWN;

    virtual ~CloudSavePrompt() = default;
    virtual void promptResultContinue() = 0;
    virtual void promptResultCancel() = 0;
};

/// `VyrDroneCratePopup`: the video diamond offer the battle may add.
class DroneCrateOffer {
public:
    virtual ~DroneCrateOffer() = default;
    /// Drones of the kind caught within the last hours.
    virtual int getDroneCountByPeriodHrs(int kind, int hours) = 0;
    virtual void setVideoDiamondReward(std::int64_t diamonds) = 0;
};

/// A page the HUD sits over that may hold the HUD's buttons back (the island while it moves).
class HudHostPage {
public:
    virtual ~HudHostPage() = default;
    virtual bool getCanInteract(bool) const = 0;
};
