// A deep link as the platform hands it over, parsed into its location and attributes.
#include <cstdint>
#include <string>

#include "foundation/DeepLinkingUtil.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DeepLinkingUtil::resetForTesting();
    const std::string link(reinterpret_cast<const char*>(data), size);
    DeepLinkingUtil::buildDeepLinkInfo(link);
    DeepLinkingUtil::parseDeepLink();
    DeepLinkingUtil::isAttributeSet("sale");
    DeepLinkingUtil::pageFromLocationId(DeepLinkingUtil::DEEP_LINK_LOCATION);
    DeepLinkingUtil::resetForTesting();
    return 0;
}
