#pragma once

/// Reasons that hold saving back while the saved state is being rewritten; 0 is none.
namespace FlushReasonNS {
enum FlushReason {
    None = 0,
    Prestige = 1,
    CloudSync = 2,
};
}  // namespace FlushReasonNS
