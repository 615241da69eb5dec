/*
 * Compares the easing curves with their formulas worked out in double precision. A table pairs a
 * maker for each eased action with its expected curve, and one test walks that table, sampling
 * inside the range and then at both ends. A second test covers null inner actions and parameters
 * out of range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/ElasticIn.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"

namespace {

using engine::EaseAction;

// make builds a new eased action on each call, and formula gives the value expected of it for a
// time from 0 to 1.
struct Curve {
    std::string name;
    std::function<EaseAction*()> make;
    std::function<double(double)> formula;
};

const double kPi = 3.14159265358979323846;

std::vector<Curve> curves() {
    // The makers run after this function has returned, so they copy this helper and the loop
    // values; a reference to either would dangle.
    auto inner = [] { return engine::Delay::create(1.0f); };
    std::vector<Curve> list = {
        {"SineIn", [=] { return engine::SineIn::create(inner()); }, [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"SineOut", [=] { return engine::SineOut::create(inner()); }, [](double t) { return std::sin(t * kPi / 2); }},
        {"ExpoIn", [=] { return engine::ExpoIn::create(inner()); }, [](double t) { return std::pow(2, 10 * (t - 1)); }},
        {"ExpoOut", [=] { return engine::ExpoOut::create(inner()); }, [](double t) { return 1 - std::pow(2, -10 * t); }},
    };
    // The period p sets how fast the curve swings round 1. At t = 0 the sine is taken at -p/4 *
    // 2π/p = -π/2 whatever p is, so every period starts at 0.
    for (double p : {0.3, 0.375, 0.5, 1.0, 1.2, 2.0, 4.0}) {
        list.push_back({"ElasticOut " + std::to_string(p),
                        [=] { return engine::ElasticOut::create(inner(), static_cast<float>(p)); },
                        [p](double t) { return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1; }});
    }
    list.push_back({"ElasticIn 3", [=] { return engine::ElasticIn::create(inner(), 3.0f); }, [](double t) {
                        const double p = 3;
                        return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
                    }});
    // A rate r bends the two curves opposite ways: with r = 2, EaseIn turns 0.5 into 0.25 and
    // EaseOut turns 0.25 into 0.5.
    for (double r : {1.5, 2.0, 4.0, 6.0}) {
        list.push_back({"EaseIn " + std::to_string(r), [=] { return engine::EaseIn::create(inner(), static_cast<float>(r)); },
                        [r](double t) { return std::pow(t, r); }});
        list.push_back({"EaseOut " + std::to_string(r),
                        [=] { return engine::EaseOut::create(inner(), static_cast<float>(r)); },
                        [r](double t) { return std::pow(t, 1 / r); }});
    }
    return list;
}

TEST(Easing, EveryCurveFollowsItsFormulaAndEndsExactlyAtZeroAndOne) {
    for (const Curve& curve : curves()) {
        EaseAction* ease = curve.make();
        ASSERT_NE(ease, nullptr) << curve.name;
        EXPECT_FLOAT_EQ(ease->duration(), 1.0f) << curve.name;
        for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) {
            // The tolerance covers the gap between the action's float result and the double
            // formula.
            EXPECT_NEAR(ease->ease(static_cast<float>(t)), curve.formula(t), 2e-5) << curve.name << " at " << t;
        }
        // The ends are compared exactly and not through the formula, which can miss them: ExpoIn's
        // gives 2^-10, about 0.001, at t = 0, and ExpoOut's gives about 0.999 at t = 1. A miss at
        // 1 would leave a finished move short of its target.
        EXPECT_EQ(ease->ease(0.0f), 0.0f) << curve.name;
        EXPECT_EQ(ease->ease(1.0f), 1.0f) << curve.name;
    }
}

TEST(Easing, NullActionsAndBadParametersAreHandled) {
    EXPECT_EQ(engine::SineIn::create(nullptr), nullptr);
    EXPECT_EQ(engine::ElasticOut::create(nullptr, 0.5f), nullptr);
    // A period left out and a negative one both come out as 0.3, and a rate of 0 becomes 2, which
    // keeps 1 / rate finite.
    EXPECT_FLOAT_EQ(engine::ElasticOut::create(engine::Delay::create(1))->period(), 0.3f);
    EXPECT_FLOAT_EQ(engine::ElasticOut::create(engine::Delay::create(1), -2.0f)->period(), 0.3f);
    EXPECT_FLOAT_EQ(engine::EaseIn::create(engine::Delay::create(1), 0.0f)->rate(), 2.0f);
}

}  // namespace
