#pragma once

#include <cmath>
#include <string>

#include "engine/base/Object.h"

namespace OperationTypeNS {
/// The arithmetic operation of `BigNumber::runOperation`.
enum OperationType { ADD = 0, SUBTRACT = 1, MULTIPLY = 2, DIVIDE = 3 };
}  // namespace OperationTypeNS

/// The number type of everything that grows without bound: credits, damage, health, costs.
///
/// Value = mantissa x 1000^exponent. In normal form |mantissa| < 1000, and |mantissa| >= 1
/// whenever the exponent is 1 or more; the sign lives in the mantissa. Arithmetic changes the
/// number in place and returns it, so calls chain; `create` functions return new autoreleased
/// numbers. Operands are required unless a function says otherwise. No operation fails: bad
/// input only stops a development build with `DebugManager::DEBUG_ASSERT` set.
class BigNumber : public engine::Object {
public:
    double mantissa = 0.0;
    int exponent = 0;

    static BigNumber* create();
    static BigNumber* create(BigNumber* other);
    static BigNumber* create(const std::string& text);
    static BigNumber* createWithString(const std::string& text);
    BigNumber* copy();

    bool init();
    bool init(BigNumber* other);
    /// Reads text (thousands separators skipped; an unknown suffix reads as the exponent of
    /// "omg"). The exponent is replaced only when the text has a suffix.
    bool initWithString(std::string text);

    BigNumber* add(BigNumber* other) {
        // Two numbers in normal form with near exponents, as the battle adds them every frame:
        // one aligning division by the table and at most one normalising step, without a call.
        if (other && isInNormalForm() && other->isInNormalForm()) {
            const long long shift = static_cast<long long>(exponent) - other->exponent;
            if (shift >= -kTableShift && shift <= kTableShift) {
                const bool mine = shift >= 0;
                const double sum = mine ? mantissa + other->mantissa / kThousands[shift]
                                        : mantissa / kThousands[-shift] + other->mantissa;
                const int sumExponent = mine ? exponent : other->exponent;
                const double magnitude = std::fabs(sum);
                if ((magnitude < 1000.0) & ((magnitude >= 1.0) | (sumExponent < 1))) {
                    mantissa = sum;
                    exponent = sumExponent;
                    return this;
                }
                if ((magnitude >= 1000.0) & (magnitude < 1e6)) {
                    mantissa = sum / 1000.0;
                    exponent = sumExponent + 1;
                    return this;
                }
            }
        }
        return runOperation(OperationTypeNS::ADD, other);
    }
    BigNumber* subtract(BigNumber* other);
    BigNumber* subtract(std::string text);
    BigNumber* multiply(BigNumber* other);
    /// Division by zero gives zero.
    BigNumber* divide(BigNumber* other);
    BigNumber* runOperation(OperationTypeNS::OperationType operation, BigNumber* other);
    /// A factor that is not finite leaves the number unchanged.
    BigNumber* multiply(float factor);
    /// A divisor of 0 gives zero; a divisor that is not finite leaves the number unchanged.
    BigNumber* divide(float divisor);
    /// A negative power, or a fractional power of a negative number, changes nothing.
    BigNumber* pow(float power);
    BigNumber* abs();
    /// Null is ignored.
    BigNumber* setValue(BigNumber* other);
    BigNumber* setValue(double value);
    /// Brings the number into normal form (at most 256 steps a call).
    BigNumber* optimise() { return isInNormalForm() ? this : normalise(); }

    static BigNumber* max(BigNumber* a, BigNumber* b);
    static BigNumber* min(BigNumber* a, BigNumber* b);
    static BigNumber* clamp(BigNumber* low, BigNumber* high, BigNumber* value);

    /// The ordering compares exponents before signs within one side of zero, so of two
    /// negative numbers the one with the higher exponent counts as greater (-5000 > -100).
    bool isGreaterThan(BigNumber* other) {
        // Both in normal form, as nearly always: the sign, then the exponent, then the mantissa.
        const bool normal = isInNormalForm();
        const bool otherNormal = other && other->isInNormalForm();
        if (normal & otherNormal) {
            const bool positive = mantissa >= 0;
            const bool greater = exponent != other->exponent ? exponent > other->exponent : mantissa > other->mantissa;
            return positive != (other->mantissa >= 0) ? positive : greater;
        }
        return isGreaterThanAfterNormalising(other);
    }
    bool isLessThan(BigNumber* other);
    bool isGreaterThanOrEqualTo(BigNumber* other);
    bool isLessThanOrEqualTo(BigNumber* other);
    bool isGreaterThanBigNumber(BigNumber* other) { return isGreaterThan(other); }
    bool isGreaterThanOrEqualToBigNumber(BigNumber* other) { return isGreaterThanOrEqualTo(other); }
    bool isLessThanBigNumber(BigNumber* other) { return isLessThan(other); }
    bool isLessThanOrEqualToBigNumber(BigNumber* other) { return isLessThanOrEqualTo(other); }
    bool isEqualToBigNumber(const BigNumber* other) const { return equals(other); }
    /// Both fields exactly equal as stored; false for null.
    bool equals(const BigNumber* other) const;
    bool isEqual(const engine::Object* other) const override;

    bool isGreaterThanZero() const { return mantissa > 0; }
    bool isGreaterThanOrEqualToZero() const { return mantissa >= 0; }
    bool isLessThanZero() const { return mantissa < 0; }
    bool isLessThanOrEqualToZero() const { return mantissa <= 0; }
    bool isEqualToZero() const;
    bool isNotEqualToZero() const { return mantissa != 0; }

    /// Rounded half away from zero; saturates at the 64-bit limits.
    long long getValueAsLongLong();
    /// The same value as `getValueAsLongLong`, sign included.
    long long getAbsoluteValueAsLongLong();
    /// mantissa x 1000^exponent as stored, without rounding; infinite past the double range.
    double getApproximateValue() const;
    /// Remainder of the 64-bit value, with the dividend's sign; 0 for n = 0.
    int mod(int n);

    /// The stored form that `create(text)` reads back ("12.345K").
    std::string toString();
    /// The display form ("12.3K").
    std::string toPrettyString();

    /// The start-up self-check; a failed check stops only a development build with asserts on.
    /// Answers whether every check passed.
    static bool runTests();

private:
    // Tested without short-circuits: one branch on the whole answer predicts better.
    bool isInNormalForm() const {
        const double magnitude = std::fabs(mantissa);
        return (magnitude < 1000.0) & ((magnitude >= 1.0) | (exponent < 1));
    }
    // 1000^n, exact for every n here.
    static constexpr double kThousands[] = {1.0, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e21};
    static constexpr int kTableShift = 7;
    BigNumber* normalise();
    bool isGreaterThanAfterNormalising(BigNumber* other);
};

/// x x 1000^n by repeated multiplication or division; 0 when |n| > 1024.
double shift_value(double x, long n);

/// The suffix naming an exponent: none, "K" ... "Q", "aa" ... "zz", then "omg".
std::string getSuffixForExponent(int exponent);
