#include "screens/shop/VyrWatchVideoPage.h"

bool VyrWatchVideoPage::DID_FINISH = false;
bool VyrWatchVideoPage::HAS_ENDED = false;
bool VyrWatchVideoPage::DID_FAIL_TO_START = false;
int VyrWatchVideoPage::VIDEO_REWARD_AMOUNT = 0;
int VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 0;
