#pragma once

#include <type_traits>

#include "scenes/timeline/KCallable.h"

/// A member function of a `KCallable` taking one int and answering an int.
using KSelector = int (KCallable::*)(int);

/// One stored member-function call: a target, the member, one int argument and the last result.
///
/// A value type, copied freely. It holds no reference to its target: whoever stores a command
/// makes sure the target outlives it (frame scripts target their own menu or its children).
/// Members of other shapes (taking a bool, answering nothing) are stored through `make`, which
/// converts the argument and answers 0 for a member without a result.
class KCommand {
public:
    KCommand() = default;

    /// A command calling `member` (an int(int) member of `T` or of one of its bases) on `target`.
    template <class T, class C, class = std::enable_if_t<std::is_base_of_v<KCallable, T>>>
    KCommand(T* target, int (C::*member)(int), int argument)
        : selector_(static_cast<KSelector>(static_cast<int (T::*)(int)>(member))),
          target_(target),
          argument_(argument) {}

    /// A command calling the member `M` of any shape `R (T::*)(A)` with A built from the int
    /// argument; virtual members dispatch to the target's override.
    template <auto M, class T>
    static KCommand make(T* target, int argument) {
        static_assert(std::is_base_of_v<KCallable, T>, "the target must derive from KCallable");
        KCommand command;
        command.invoker_ = &invoke<M, T>;
        command.target_ = target;
        command.argument_ = argument;
        return command;
    }

    /// Calls the member with the argument and answers its result; an empty command (no target or
    /// no member) calls nothing and answers 0. The result is 0 before the first run.
    int execute();

    KCallable* getTarget() const { return target_; }
    int getArgument() const { return argument_; }
    int getResult() const { return result_; }
    bool isEmpty() const { return !target_ || (!selector_ && !invoker_); }

private:
    using Invoker = int (*)(KCallable*, int);

    template <auto M, class T>
    static int invoke(KCallable* target, int argument) {
        T* object = static_cast<T*>(target);
        using Result = decltype((object->*M)(argument));
        if constexpr (std::is_void_v<Result>) {
            (object->*M)(argument);
            return 0;
        } else {
            return static_cast<int>((object->*M)(argument));
        }
    }

    KSelector selector_ = nullptr;
    Invoker invoker_ = nullptr;
    KCallable* target_ = nullptr;
    int argument_ = 0;
    int result_ = 0;
};
