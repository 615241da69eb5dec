/*
 * Gives storage and start values to the statics that pages inherit. Flags start false and prestige
 * figures at zero, but the internet notice starts enabled and the tap scene in recycling mode.
 * Nothing here resets them, so a value stays until other code overwrites it.
 */
#include "battle/PageRequests.h"

bool ShopPageRequest::IS_PRESTIGE = false;
bool PowerGalleryRequest::IS_PRESTIGE = false;
bool IslandRequest::IS_PRESTIGE = false;
bool IslandRequest::IS_HUT_TUTORIAL = false;
int TapSceneRequest::TYPE = TapSceneRequest::MODE_RECYCLING;
bool TapSceneRequest::IS_TUTORIAL = false;
bool SunmereRequest::IS_PRESTIGE = false;
int SunmereRequest::PRESTIGE_POINTS = 0;
int SunmereRequest::PP_STAGE = 0;
int SunmereRequest::PP_BOSS = 0;
int SunmereRequest::PP_CHESTS = 0;
int SunmereRequest::PP_BONUS_LEVEL = 0;
PageId InfoPopupRequest::PAGE;
bool InternetNoticeRequest::ENABLED = true;
bool InternetNoticeRequest::DISPLAYED = false;
bool InternetNoticeRequest::INTERNET_CHECK_DONE = false;
bool InternetNoticeRequest::ENTER_GDPR_REGION_CHECK_DONE = false;
IdleEarningsReward IdleEarningsRequest::REWARD;
bool AddGladionRequest::ORB_CHANGE = false;
bool CloudSavePrompt::WANTS_TO_BE_SHOWN = false;
