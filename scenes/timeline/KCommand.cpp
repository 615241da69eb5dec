/*
 * Runs a stored call; the direct selector takes precedence over the invoker.
 */
#include "scenes/timeline/KCommand.h"

int KCommand::execute() {
    result_ = 0;
    if (!target_) return 0;
    if (selector_) {
        result_ = (target_->*selector_)(argument_);
    } else if (invoker_) {
        result_ = invoker_(target_, argument_);
    }
    return result_;
}
