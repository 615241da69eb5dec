#pragma once

/// Which info popup the HUD's tutorial button opens; the page under the HUD sets it.
namespace HUDInfoTypeNS {
enum HUDInfoType : int {
    NONE = 0,
    /// "sunmereInfoPopup", set by the island scene.
    Sunmere = 1,
    /// "recyclingInfoPopup", set by the recycling scene.
    Recycling = 2,
    /// "gachaDropRatePopup", set by the shop and the crates page.
    GachaDropRate = 3,
};
}  // namespace HUDInfoTypeNS
