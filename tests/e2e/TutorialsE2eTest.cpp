#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "tests/e2e/PlayerScript.h"
#include "tests/support/CommandRun.h"

#if defined(SOLVANE_JAVA) && defined(SOLVANE_JAR) && defined(SOLVANE_LIBRARY) && defined(SOLVANE_PACKAGE_ZIP)

namespace {

// One event of the Java layer's analytics records, with its parameters.
struct StepEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
    // A parameter's text; empty when it was not sent.
    std::string operator[](const std::string& key) const {
        const auto found = parameters.find(key);
        return found == parameters.end() ? std::string() : found->second;
    }
};

// The tutorials' step events in the order the game sent them: every analytics record of an event
// whose name begins with "Tutorial_Step_". The parameters travel as the game's JSON array text of
// one-entry objects.
std::vector<StepEvent> stepEvents(const std::string& log) {
    std::vector<StepEvent> events;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t json = line.find("{\"time\"");
        if (line.find("trackAmplitudeEventWithParameters") == std::string::npos || json == std::string::npos) continue;
        std::unique_ptr<JSONValue> record(SimpleJSON::Parse(line.substr(json).c_str()));
        if (!record || !record->IsObject()) continue;
        StepEvent event;
        event.name = record->AsObject().stringValueForKey("event");
        if (event.name.rfind("Tutorial_Step_", 0) != 0) continue;
        std::unique_ptr<JSONValue> parameters(SimpleJSON::Parse(record->AsObject().stringValueForKey("parameters").c_str()));
        if (parameters && parameters->IsArray()) {
            for (const JSONValue* entry : parameters->AsArray()) {
                for (const auto& [key, value] : entry->AsObject()) {
                    if (value && value->IsString()) event.parameters[key] = value->AsString();
                }
            }
        }
        events.push_back(event);
    }
    return events;
}

std::vector<std::string> namesOf(const std::vector<StepEvent>& events) {
    std::vector<std::string> names;
    for (const StepEvent& e : events) names.push_back(e.name);
    return names;
}

// A fresh player skips the introduction into the battle, where Tavo joins, and the first battle's
// tutorials guide the player by their own controls: the welcome, automatic attacks, the level-up
// explanation and Tavo to level 5 through his portrait.
TEST(FirstBattleTutorialsE2e, TheIntroductionAndTheFirstBattlesTutorialsRunThroughWithTheirStepEvents) {
    PlayerScript script("first_battle_tutorials");
    ASSERT_TRUE(script.playAndCheck("--skip-intro 0")) << script.report() << "\n" << script.output();

    const std::vector<StepEvent> events = stepEvents(script.output());
    const std::vector<std::string> names = namesOf(events);
    // Automatic attacks and the level-up explanation come in the order the battle's clock gives
    // them; the rest is fixed.
    std::vector<std::string> expected = {"Tutorial_Step_1", "Tutorial_Step_2", "Tutorial_Step_3",
                                         "Tutorial_Step_4_Level_1", "Tutorial_Step_4_Level_2",
                                         "Tutorial_Step_4_Level_3", "Tutorial_Step_4_Level_4",
                                         "Tutorial_Step_4_Level_5"};
    std::vector<std::string> sortedNames = names;
    std::sort(sortedNames.begin(), sortedNames.end());
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    ASSERT_EQ(sortedNames, sortedExpected) << "each step event once";
    EXPECT_EQ(names.front(), "Tutorial_Step_1");
    EXPECT_EQ(names[1], "Tutorial_Step_2");
    EXPECT_EQ(names.back(), "Tutorial_Step_4_Level_5");
    const auto at = [&names](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    for (int level = 1; level < 5; ++level) {
        EXPECT_LT(at("Tutorial_Step_4_Level_" + std::to_string(level)), at("Tutorial_Step_4_Level_" + std::to_string(level + 1)));
    }

    // The introduction's event names no step before it; each tutorial's carries the seconds since
    // its tutorial opened and, from the second on, the step event sent before it.
    EXPECT_EQ(events[0]["description"], "Comic book intro");
    EXPECT_EQ(events[0]["previous_step"], "none");
    for (std::size_t i = 1; i < events.size(); ++i) {
        SCOPED_TRACE(events[i].name);
        const std::string time = events[i]["time"];
        EXPECT_FALSE(time.empty());
        EXPECT_EQ(time.find_first_not_of("0123456789"), std::string::npos) << time;
        EXPECT_FALSE(events[i]["description"].empty());
        if (i >= 2) {
            EXPECT_EQ(events[i]["previous_step"], events[i - 1].name);
        } else {
            EXPECT_EQ(events[i].parameters.count("previous_step"), 0u) << "no tutorial step came before: empty, so left out";
        }
    }
}

// The back key on the introduction closes the game at once, as on the boot page, with status 0.
TEST(IntroductionBackKeyE2e, TheBackKeyOnTheIntroductionEndsTheGameWithStatusZero) {
    PlayerScript script("introduction_back_key");
    EXPECT_FALSE(script.playAndCheck("--skip-intro 0"));
    EXPECT_NE(script.report().find("the game ended (status 0) while the script expected @ready"), std::string::npos)
        << script.report() << "\n" << script.output();
    ASSERT_FALSE(script.checkpoints().empty());
    EXPECT_TRUE(script.checkpoints().front().reached);
}

// Both scripts read whole, so a typo fails here at once rather than minutes into a run.
TEST(TutorialScriptLinesJvm, TheTutorialScriptsAreWellFormed) {
    for (const char* name : {"first_battle_tutorials", "introduction_back_key"}) {
        const CommandRun check = runCommand(javaLauncher(SOLVANE_JAVA) + " -jar '" + SOLVANE_JAR + "' --script '" +
                                            SOLVANE_SOURCE_DIR + "/tests/e2e/" + name + ".script' --check 2>&1");
        EXPECT_EQ(check.status, 0) << name << ": " << check.output;
        EXPECT_NE(check.output.find("@done"), std::string::npos) << name;
    }
}

}  // namespace

#endif
