#pragma once

namespace engine {

/// A blend function pair holding GL enum values (glBlendFunc's src and dst).
struct Blend {
    unsigned src = kOne;
    unsigned dst = kOneMinusSrcAlpha;

    // The GL values, so code without GL headers can name them.
    static constexpr unsigned kZero = 0;
    static constexpr unsigned kOne = 1;
    static constexpr unsigned kSrcColor = 0x0300;
    static constexpr unsigned kOneMinusSrcColor = 0x0301;
    static constexpr unsigned kSrcAlpha = 0x0302;
    static constexpr unsigned kOneMinusSrcAlpha = 0x0303;
    static constexpr unsigned kDstAlpha = 0x0304;
    static constexpr unsigned kOneMinusDstAlpha = 0x0305;
    static constexpr unsigned kDstColor = 0x0306;
    static constexpr unsigned kOneMinusDstColor = 0x0307;
    static constexpr unsigned kConstantColor = 0x8001;

    constexpr Blend() = default;
    constexpr Blend(unsigned source, unsigned destination) : src(source), dst(destination) {}
    constexpr bool operator==(const Blend& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const Blend& o) const { return !(*this == o); }

    /// True when a source whose weighted colour and alpha are zero leaves the destination as it was.
    constexpr bool keepsDestinationUnderZero() const { return dst == kOne || dst == kOneMinusSrcAlpha; }

    /// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA): straight alpha.
    static constexpr Blend normal() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    /// (ONE, ONE_MINUS_SRC_ALPHA): premultiplied alpha.
    static constexpr Blend premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    /// (SRC_ALPHA, ONE).
    static constexpr Blend additive() { return {kSrcAlpha, kOne}; }
    /// (DST_COLOR, ONE_MINUS_SRC_ALPHA).
    static constexpr Blend multiply() { return {kDstColor, kOneMinusSrcAlpha}; }
};

}  // namespace engine
