/*
 * Exercises numbers stored as a mantissa times 1000 to an integer exponent, so that 12.345 with
 * exponent 1 is 12345. num builds operands from text, and raw sets the fields directly where
 * reading text would normalise them. Arithmetic changes its left operand and returns it, so a left
 * operand needed again is copied first; the selections hand out new numbers. Numbers from create
 * belong to the autorelease pool and live until it is drained, unless they are retained.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"

namespace {

BigNumber* num(const std::string& text) { return BigNumber::create(text); }

// Skips normalising, so a test can hold 1500 with exponent 1, or a value such as 1000^2000 that no
// double can.
BigNumber* raw(double mantissa, int exponent) {
    BigNumber* n = BigNumber::create();
    n->mantissa = mantissa;
    n->exponent = exponent;
    return n;
}

TEST(BigNumberSelfCheck, PassesEveryCheck) { EXPECT_TRUE(BigNumber::runTests()); }

// The start-up self-check runs in development builds, where any failed check is logged.
TEST(BigNumberSelfCheck, LogsNoFailedCheck) {
    const bool enabled = DebugManager::DEBUG_ENABLED;
    DebugManager::DEBUG_ENABLED = true;
    testing::internal::CaptureStderr();
    const bool passed = BigNumber::runTests();
    // Far apart in either order: the smaller counts as 0 without a complaint.
    BigNumber* huge = raw(1, 2000);
    EXPECT_TRUE(raw(5, 0)->add(huge)->equals(huge));
    EXPECT_TRUE(huge->copy()->subtract(raw(5, 0))->equals(huge));
    // Ends the capture as well as reading it. It follows the far-apart sums so that a complaint
    // from them would be in the log too.
    const std::string log = testing::internal::GetCapturedStderr();
    DebugManager::DEBUG_ENABLED = enabled;
    EXPECT_TRUE(passed);
    EXPECT_EQ(log.find("check failed"), std::string::npos) << log;
}

TEST(BigNumberForm, NormalisesIntoThousands) {
    struct Case { double value; double mantissa; int exponent; };
    // Whole thousands move into the exponent: 12345 becomes 12.345 with exponent 1. A fraction at
    // exponent 0 stays put, so 0.5 does not become 500 with exponent -1.
    const Case cases[] = {
        {0, 0, 0}, {999, 999, 0}, {1000, 1, 1}, {12345, 12.345, 1}, {-1500, -1.5, 1},
        {0.5, 0.5, 0}, {1e18, 1, 6},
    };
    for (const Case& c : cases) {
        BigNumber* n = BigNumber::create()->setValue(c.value);
        EXPECT_DOUBLE_EQ(n->mantissa, c.mantissa) << c.value;
        EXPECT_EQ(n->exponent, c.exponent) << c.value;
    }
    BigNumber* below = raw(0.5, 2)->optimise();
    EXPECT_DOUBLE_EQ(below->mantissa, 500);
    EXPECT_EQ(below->exponent, 1);
}

TEST(BigNumberArithmetic, WorksInPlaceAndChains) {
    BigNumber* n = num("10");
    BigNumber* same = n->add(num("5"))->multiply(num("2"))->subtract(num("6"))->divide(num("4"));
    EXPECT_EQ(same, n);
    EXPECT_EQ(n->getValueAsLongLong(), 6);
    EXPECT_EQ(num("1K")->subtract(std::string("250"))->getValueAsLongLong(), 750);
}

TEST(BigNumberArithmetic, AlignsExponentsAndDropsFarSmallerOperands) {
    EXPECT_EQ(num("1M")->add(num("1"))->getValueAsLongLong(), 1000001);
    BigNumber* huge = raw(1, 2000);
    EXPECT_TRUE(huge->copy()->add(num("1"))->equals(huge));
    // 1000^200 is 10^600, past the range of a double, so the division must act on the mantissa: 1
    // / 2 gives 0.5, which is carried to 500 with the exponent down to 199.
    BigNumber* halved = raw(1, 200)->divide(2.0f);
    EXPECT_EQ(halved->mantissa, 500);
    EXPECT_EQ(halved->exponent, 199);
}

// Sums of numbers with near exponents take a short way: they must agree with the general one
// (to the last bit or two of the mantissa) and leave the same text, in every sign and carry case.
TEST(BigNumberArithmetic, NearSumsAgreeWithTheGeneralWay) {
    const double mantissas[] = {1, 1.5, 12.345, 999.999, 500, 999.9999999999, -1, -12.345, -999.5, 0.25, 0};
    int cases = 0;
    for (double a : mantissas) {
        for (double b : mantissas) {
            for (int ea = -2; ea <= 10; ++ea) {
                for (int eb = -2; eb <= 10; ++eb) {
                    BigNumber left;
                    left.mantissa = a;
                    left.exponent = a == 0 ? 0 : ea;
                    BigNumber right;
                    right.mantissa = b;
                    right.exponent = b == 0 ? 0 : eb;
                    // 0.25 with a positive exponent is not in normal form, as it would be 250 one
                    // exponent lower. The sums compared here take normalised operands.
                    if ((std::fabs(a) < 1 && left.exponent > 0) || (std::fabs(b) < 1 && right.exponent > 0)) continue;
                    BigNumber general;
                    general.init(&left);
                    general.runOperation(OperationTypeNS::ADD, &right);
                    left.add(&right);
                    ++cases;
                    const std::string shown = std::to_string(a) + "e" + std::to_string(ea) + " + " +
                                              std::to_string(b) + "e" + std::to_string(eb);
                    ASSERT_EQ(left.exponent, general.exponent) << shown;
                    // The tolerance is relative to the result. When the terms cancel to 0 it is 0
                    // as well, and the two ways must match exactly.
                    ASSERT_NEAR(left.mantissa, general.mantissa, std::fabs(general.mantissa) * 1e-15) << shown;
                    ASSERT_EQ(left.toString(), general.toString()) << shown;
                    const double magnitude = std::fabs(left.mantissa);
                    // The sum must itself be in normal form: a mantissa below 1 is allowed just at
                    // exponent 0 or lower.
                    ASSERT_TRUE(magnitude < 1000 && (magnitude >= 1 || left.exponent < 1)) << shown;
                }
            }
        }
    }
    // Of the 143 mantissa and exponent pairs on each side, 10 are skipped, which leaves 133 x 133
    // = 17689 sums. The bound notices if a change to the skip above leaves the loops with little
    // to test.
    EXPECT_GT(cases, 10000);
}

// Numbers out of normal form (set field by field) are brought into it before they are compared.
TEST(BigNumberOrder, ComparesNumbersOutOfNormalFormByValue) {
    // By exponent alone the right side would win. Normalised, the left is 1.5 with exponent 2, and
    // the mantissas decide.
    EXPECT_TRUE(raw(1500, 1)->isGreaterThan(raw(1.2, 2)));    // 1.5M > 1.2M
    EXPECT_FALSE(raw(1.2, 2)->isGreaterThan(raw(1500, 1)));
    EXPECT_TRUE(raw(0.002, 3)->isGreaterThan(raw(1.5, 2)));   // 2M > 1.5M
    EXPECT_FALSE(raw(-1500, 1)->isGreaterThan(raw(1, 0)));
    EXPECT_TRUE(raw(12, 1)->isGreaterThanOrEqualTo(raw(12000, 0)));
    EXPECT_FALSE(raw(1, 1)->isGreaterThan(nullptr));
}

TEST(BigNumberArithmetic, DivisionByZeroGivesZero) {
    EXPECT_TRUE(num("5M")->divide(num("0"))->isEqualToZero());
    BigNumber* n = num("5M")->divide(0.0f);
    EXPECT_EQ(n->mantissa, 0);
    EXPECT_EQ(n->exponent, 0);
}

TEST(BigNumberArithmetic, NonFiniteFloatsNeverLeaveAnInfiniteMantissa) {
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        BigNumber* product = num("5K")->multiply(bad);
        BigNumber* quotient = num("5K")->divide(bad);
        EXPECT_TRUE(std::isfinite(product->mantissa));
        EXPECT_TRUE(std::isfinite(quotient->mantissa));
        EXPECT_EQ(product->toString(), "5K");
    }
}

TEST(BigNumberArithmetic, WholePowersPastTheDoubleRangeStayFinite) {
    // The result is about 10^600, which would be infinity in one double, so the growth has to move
    // into the exponent on the way.
    BigNumber* n = num("999")->pow(200)->optimise();
    EXPECT_TRUE(std::isfinite(n->mantissa));
    EXPECT_GE(std::fabs(n->mantissa), 1.0);
    EXPECT_LT(std::fabs(n->mantissa), 1000.0);
    // 999^200 = 10^(200 log10 999) = 1000^199.71...
    EXPECT_EQ(n->exponent, 199);
    // The logarithms are compared because the value fits no double: 200 log10 999 is about
    // 599.913, and taking off 597 for the exponent leaves 2.913, a mantissa near 818.6.
    EXPECT_NEAR(std::log10(n->mantissa), 200 * std::log10(999.0) - 3 * 199, 1e-9);
}

TEST(BigNumberArithmetic, PowersFollowTheirThreeFactorRule) {
    EXPECT_EQ(num("2")->pow(8)->toString(), "256");
    EXPECT_EQ(num("13000")->pow(3)->toString(), "2.197T");
    // 15515721 is 3939 squared, so its power 2.5 is 3939^5 = 948265399112223699, given here to 15
    // digits. Likewise 1089 is 33 squared, and 33^5 is 39135393.
    EXPECT_EQ(num("15515721")->pow(2.5f)->toString(), num("948,265,399,112,224,000")->toString());
    EXPECT_EQ(num("1089")->pow(2.5f)->toString(), num("39135393")->toString());
    // A fractional power of a negative number has no real value and leaves the number as it was.
    // So does a negative power: 8 stays 8 and does not become 0.125.
    BigNumber* unchanged = num("-8")->pow(0.5f);
    EXPECT_EQ(unchanged->toString(), "-8");
    EXPECT_EQ(num("8")->pow(-1.0f)->toString(), "8");
}

TEST(BigNumberArithmetic, NullOperandsGiveNeutralResults) {
    EXPECT_EQ(num("5K")->add(nullptr)->toString(), "5K");
    EXPECT_FALSE(num("5K")->isGreaterThan(nullptr));
    EXPECT_FALSE(num("5K")->isLessThan(nullptr));
    EXPECT_EQ(BigNumber::max(num("3"), nullptr)->toString(), "3");
    // The arguments are lower limit, upper limit and value. With a limit missing the value comes
    // back unclamped: 12, although the upper limit is 9.
    EXPECT_EQ(BigNumber::clamp(nullptr, num("9"), num("12"))->toString(), "12");
    EXPECT_TRUE(BigNumber::create(static_cast<BigNumber*>(nullptr))->isEqualToZero());
}

TEST(BigNumberConversion, SaturatesAndRoundsHalfAwayFromZero) {
    EXPECT_EQ(num("9223372036854775807")->add(num("1"))->getValueAsLongLong(), LLONG_MAX);
    EXPECT_EQ(num("-9223372036854775808")->subtract(num("10"))->getValueAsLongLong(), LLONG_MIN);
    EXPECT_EQ(num("2.5")->getValueAsLongLong(), 3);
    EXPECT_EQ(num("-2.5")->getValueAsLongLong(), -3);
    EXPECT_EQ(num("-42")->getAbsoluteValueAsLongLong(), -42);
    EXPECT_EQ(raw(1, -1)->getApproximateValue(), 0.001);
}

TEST(BigNumberConversion, ModuloNeverTraps) {
    EXPECT_EQ(num("100")->mod(7), 2);
    EXPECT_EQ(num("-100")->mod(7), -2);
    EXPECT_EQ(num("100")->mod(0), 0);
    // The lowest long long divided by -1 does not fit the type, and a processor's division can
    // trap on it, so this divisor needs care just as 0 does.
    EXPECT_EQ(num("-9223372036854775808")->mod(-1), 0);
}

TEST(BigNumberOrder, ComparesSignThenExponentThenMantissa) {
    struct Case { const char* a; const char* b; bool greater; };
    // 1.5 against 1234 shows the exponent going before the mantissa: 1234 is 1.234 with exponent 1
    // and wins, although 1.5 is the larger mantissa.
    const Case cases[] = {
        {"1.1", "1234", false}, {"1.5", "1234", false}, {"-1234", "1.1", false},
        {"1.1", "-1234", true},  {"2K", "999", true},    {"0", "-1", true},
        // Two negatives order by exponent first, as the self-check expects.
        {"-5000", "-100", true}, {"-100", "-5000", false},
    };
    for (const Case& c : cases) EXPECT_EQ(num(c.a)->isGreaterThan(num(c.b)), c.greater) << c.a << " > " << c.b;
    EXPECT_FALSE(num("78.596")->isGreaterThanOrEqualTo(num("105.54184")));
    EXPECT_TRUE(num("5K")->isGreaterThanOrEqualTo(num("5000")));
    EXPECT_TRUE(num("5K")->isLessThanOrEqualTo(num("5000")));
    EXPECT_TRUE(num("1")->isLessThan(num("2")));
}

// Equal numbers in normal form, as nearly every comparison meets them: neither is greater.
TEST(BigNumberOrder, EqualNumbersAreNeitherGreaterNorLess) {
    struct Case { BigNumber* a; BigNumber* b; };
    const Case cases[] = {
        {num("5K"), num("5000")}, {num("0"), num("0")},         {num("999"), num("999")},
        {num("-12.5M"), num("-12500000")}, {raw(1.5, 2), num("1.5M")}, {raw(0.25, 0), raw(0.25, 0)},
    };
    for (const Case& c : cases) {
        const std::string pair = c.a->toString() + " and " + c.b->toString();
        ASSERT_TRUE(c.a->equals(c.b)) << pair;
        EXPECT_FALSE(c.a->isGreaterThan(c.b)) << pair;
        EXPECT_FALSE(c.b->isGreaterThan(c.a)) << pair;
        EXPECT_FALSE(c.a->isLessThan(c.b)) << pair;
        EXPECT_TRUE(c.a->isGreaterThanOrEqualTo(c.b)) << pair;
        EXPECT_TRUE(c.a->isLessThanOrEqualTo(c.b)) << pair;
        EXPECT_TRUE(BigNumber::max(c.a, c.b)->equals(c.a)) << pair;
    }
}

TEST(BigNumberOrder, SelectionsReturnNewCopies) {
    BigNumber* a = num("3");
    BigNumber* b = num("3");
    BigNumber* chosen = BigNumber::max(a, b);
    EXPECT_NE(chosen, a);
    EXPECT_TRUE(chosen->equals(a));
    EXPECT_EQ(BigNumber::min(num("4"), num("2"))->toString(), "2");
    BigNumber* low = num("-100");
    BigNumber* high = num("12.3ae");
    // -5000 lies within these limits: two negatives order by exponent first, so it counts as
    // greater than -100 and is returned as it is.
    EXPECT_EQ(BigNumber::clamp(low, high, num("-5000"))->toString(), "-5K");
    EXPECT_EQ(BigNumber::clamp(low, high, num("999"))->toString(), "999");
    EXPECT_EQ(BigNumber::clamp(low, high, num("8dd"))->toString(), "12.3ae");
}

TEST(BigNumberEquality, ComparesStoredFieldsAndType) {
    BigNumber* n = num("12.5K");
    EXPECT_TRUE(n->equals(num("12.5K")));
    EXPECT_FALSE(n->equals(nullptr));
    EXPECT_TRUE(n->isEqual(num("12500")));
    EXPECT_FALSE(n->isEqual(nullptr));
    // Stored fields, not values: an unnormalised 0.5 x 1000^1 is not 500.
    EXPECT_FALSE(raw(0.5, 1)->equals(num("500")));
}

TEST(BigNumberText, ReadsNumbersWithSeparatorsAndSuffixes) {
    struct Case { const char* text; double mantissa; int exponent; };
    // Commas are dropped wherever they stand, and a second point or a later minus ends the number.
    // Suffixes are case-sensitive: K is exponent 1, but k, or K after a space, gets the top
    // exponent 682. A suffix adds to the exponent of the digits, so -12345.6789K ends with
    // exponent 2. In 1e5 the e is skipped and the digits join to 15.
    const Case cases[] = {
        {"12345", 12.345, 1},          {"12,345", 12.345, 1},       {"1,2,3,4,5", 12.345, 1},
        {"123,456,789.999", 123.456789999, 2}, {"-12345.6789K", -12.3456789, 2},
        {"1e5", 15, 0},                {"5k", 5, 682},              {"K", 0, 0},
        {"", 0, 0},                    {"1zz", 1, 681},             {"1.2.3", 1.2, 0},
        {"1-2", 1, 0},                 {"1T", 1, 4},                {"1,000,000", 1, 2},
        {"2.5aa", 2.5, 6},             {"7 K", 7, 682},
    };
    for (const Case& c : cases) {
        BigNumber* n = num(c.text);
        EXPECT_NEAR(n->mantissa, c.mantissa, 1e-12) << c.text;
        EXPECT_EQ(n->exponent, c.exponent) << c.text;
    }
    EXPECT_EQ(num("12345.6789")->getApproximateValue(), 12345.6789);
}

TEST(BigNumberText, InitWithStringKeepsTheExponentWithoutASuffix) {
    // Starts at exponent 3 to show that text without a suffix replaces just the mantissa: after
    // reading "5" the number is 5 x 1000^3.
    BigNumber* n = raw(1, 3);
    n->initWithString("5");
    EXPECT_EQ(n->exponent, 3);
    n->initWithString("5K");
    EXPECT_EQ(n->exponent, 1);
}

TEST(BigNumberText, WritesTheStoredForm) {
    struct Case { double mantissa; int exponent; const char* text; };
    // 2.147483647 keeps its nine decimals, while eleven nines after the point round up to 1. A
    // negative exponent has no suffix and is written out, so 1 with exponent -1 gives 0.001.
    const Case cases[] = {
        {12.345, 1, "12.345K"}, {2.147483647, 0, "2.147483647"}, {1, 1, "1K"},
        {0, 0, "0"},            {-1.5, 1, "-1.5K"},            {1, -1, "0.001"},
        {-1.5, 0, "-1.5"},      {-0.5, 0, "-0.5"},             {256, 0, "256"},
        {5, 682, "5omg"},       {1, 681, "1zz"},              {43.046721, 8, "43.046721ac"},
        {0.99999999999, 0, "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(raw(c.mantissa, c.exponent)->toString(), c.text);
}

TEST(BigNumberText, WritesTheDisplayForm) {
    struct Case { const char* value; const char* text; };
    // Decimals are cut, not rounded: 999.999K shows as 999.9K and 2.5 as 2. A positive mantissa
    // below 10 can show two decimals, as in 1.23M, while 12.345K shows one.
    const Case cases[] = {
        {"999", "999"},       {"1000", "1.0K"},        {"1500", "1.50K"},    {"1050", "1.05K"},
        {"12345", "12.3K"},   {"100000", "100.0K"},    {"999999", "999.9K"}, {"1234567", "1.23M"},
        {"-1500", "-1.5K"},   {"2.5", "2"},            {"5k", "5.0omg"},
    };
    for (const Case& c : cases) EXPECT_EQ(num(c.value)->toPrettyString(), c.text) << c.value;
}

TEST(BigNumberText, StoredTextsReadBackToTheSameText) {
    for (int e = 0; e <= 10; ++e) {
        for (int k = 0; k <= 999; ++k) {
            const std::string text = raw(1.0 + k / 1000.0, e)->toString();
            ASSERT_EQ(num(text)->toString(), text);
        }
        // Each pass leaves at least 2000 numbers in the pool. Draining between exponents frees
        // them, and no number is kept across it.
        engine::AutoreleasePool::shared().drain();
    }
    // With exponent 3 a single unit is the ninth decimal: 912233720368 is 912.233720368 x 1000^3,
    // so a text with fewer decimals would hide the added 1.
    const char* const distinct[] = {"2147483647", "4294967295", "912233720368"};
    for (const char* text : distinct) EXPECT_NE(num(text)->toString(), num(text)->add(num("1"))->toString());
}

TEST(BigNumberText, SuffixesNameEveryExponent) {
    struct Case { int exponent; const char* suffix; };
    // Exponents 6 to 681 map to the 26 x 26 = 676 letter pairs: ba is 6 + 26 = 32 and zz is 6 +
    // 675 = 681. Both 682 and 5000 give omg, which reads back as 682, so the round trip below ends
    // there.
    const Case cases[] = {{-3, ""}, {0, ""}, {1, "K"}, {5, "Q"}, {6, "aa"}, {7, "ab"},
                          {31, "az"}, {32, "ba"}, {680, "zy"}, {681, "zz"}, {682, "omg"}, {5000, "omg"}};
    for (const Case& c : cases) EXPECT_EQ(getSuffixForExponent(c.exponent), c.suffix) << c.exponent;
    for (int e = 1; e <= 682; ++e) EXPECT_EQ(num("1" + getSuffixForExponent(e))->exponent, e);
}

TEST(BigNumberLife, CreatedNumbersDieWithThePoolUnlessRetained) {
    const long before = engine::Object::liveObjects();
    BigNumber* kept = num("1");
    // This reference must be taken before the drain, which gives up the pool's own. Afterwards
    // kept is down to a count of 1, and the unretained 2 is gone.
    kept->retain();
    num("2");
    EXPECT_EQ(engine::Object::liveObjects(), before + 2);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(engine::Object::liveObjects(), before + 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(engine::Object::liveObjects(), before);
}

}  // namespace
