#pragma once

#include "scenes/pages/PageId.h"

/// The crate reward popup's input that the shop screens set before opening it by page id.
class VyrCrateRewardPopup {
public:
    /// The page the popup opens when it is done; empty: back to where it came from.
    static PageId NEXT_PAGE;
};
