/*
 * Looks the text up again on every call and keeps no copy here.
 */
#include "foundation/LocalisationInfo.h"

#include "foundation/LanguageManager.h"

std::string LocalisationInfo::getText() const { return LanguageManager::sharedManager()->getText(key, englishDefault); }
