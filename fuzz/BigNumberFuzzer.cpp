// Text to BigNumber, as saved states and balancing tables hand it over, and what follows a read:
// arithmetic, comparison and the text written back.
#include <cstdint>
#include <string>

#include "foundation/BigNumber.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t half = text.find('\n');
    const std::string first = text.substr(0, half);
    const std::string second = half == std::string::npos ? text : text.substr(half + 1);

    BigNumber* a = BigNumber::createWithString(first);
    BigNumber* b = BigNumber::create(second);
    if (a && b) {
        a->toString();
        BigNumber* back = BigNumber::createWithString(a->toString());
        if (back) back->toString();
        a->copy()->add(b)->toString();
        a->copy()->subtract(b)->toString();
        a->copy()->multiply(b)->toString();
        a->copy()->divide(b)->toString();
        a->copy()->multiply(1.5f)->divide(3.0f)->pow(0.5f)->abs()->optimise()->toString();
        a->isGreaterThan(b);
        a->isLessThanOrEqualTo(b);
        BigNumber::clamp(BigNumber::min(a, b), BigNumber::max(a, b), a->copy())->toString();
        a->copy()->subtract(second)->toString();
    }
    fuzz::endOfInput();
    return 0;
}
