/*
 * Checks a stored call: a target, one of its member functions and an int argument are fixed at
 * construction, and execute() makes the call and keeps the answer for getResult(). The targets
 * derive from KCallable and vary in where that base sits and in whether the member is virtual.
 */
#include <gtest/gtest.h>

#include "scenes/timeline/KCommand.h"

namespace {

class Counter : public KCallable {
public:
    virtual ~Counter() = default;
    int add(int amount) {
        total += amount;
        return total;
    }
    virtual int describe(int value) { return value; }
    void setFlag(bool value) { flag = value; }
    int total = 0;
    bool flag = false;
};

class LoudCounter : public Counter {
public:
    int describe(int value) override { return value * 100; }
};

// A target whose KCallable base does not sit at the start of the object.
class Base {
public:
    virtual ~Base() = default;
    int padding = 7;
};
class Mixed : public Base, public KCallable {
public:
    // The padding cancels out only if the call arrives with a correctly adjusted object pointer:
    // 21 * 2 + 7 - 7 = 42.
    int twice(int value) { return value * 2 + padding - 7; }
};

}  // namespace

TEST(KCommand, AnEmptyCommandCallsNothingAndAnswersZero) {
    Counter counter;
    // The cast gives the null pointer a member type, which a bare nullptr lacks.
    KCommand noMember(&counter, static_cast<int (Counter::*)(int)>(nullptr), 5);
    EXPECT_EQ(noMember.execute(), 0);
    EXPECT_EQ(noMember.getResult(), 0);
    KCommand none;
    EXPECT_EQ(none.execute(), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST(KCommand, CallsTheMemberWithItsArgumentAndKeepsTheResult) {
    Counter counter;
    KCommand command(&counter, &Counter::add, 3);
    EXPECT_EQ(command.getResult(), 0);
    EXPECT_EQ(command.execute(), 3);
    // A second run calls the member again instead of repeating the stored 3.
    EXPECT_EQ(command.execute(), 6);
    EXPECT_EQ(command.getResult(), 6);
    EXPECT_EQ(counter.total, 6);
}

TEST(KCommand, AVirtualMemberRunsTheTargetsOverride) {
    LoudCounter loud;
    KCommand command(static_cast<Counter*>(&loud), &Counter::describe, 2);
    EXPECT_EQ(command.execute(), 200);
}

TEST(KCommand, ACopyRunsWithoutChangingTheStoredResult) {
    Counter counter;
    const KCommand stored(&counter, &Counter::add, 4);
    KCommand copy = stored;
    // The copy holds its own result but calls the same counter.
    EXPECT_EQ(copy.execute(), 4);
    EXPECT_EQ(stored.getResult(), 0);
}

TEST(KCommand, MembersOfOtherShapesTakeTheIntArgument) {
    Counter counter;
    // The 1 converts to true, and a void member answers 0.
    KCommand command = KCommand::make<&Counter::setFlag>(&counter, 1);
    EXPECT_EQ(command.execute(), 0);
    EXPECT_TRUE(counter.flag);
}

TEST(KCommand, ATargetWithTheCallableBaseAfterAnotherBaseIsCalledOnItself) {
    Mixed mixed;
    KCommand command(&mixed, &Mixed::twice, 21);
    EXPECT_EQ(command.execute(), 42);
}
