#include "screens/shop/VyrCrateRewardPopup.h"

PageId VyrCrateRewardPopup::NEXT_PAGE;
