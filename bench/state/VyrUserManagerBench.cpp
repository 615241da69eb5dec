// The save point of a late-game player: every power levelled with its shards, three quests,
// a few hundred statistics, island holdings, event states and a long purchase history, about
// 200 KB of saved text. Measured from a dirty store to the text handed to the writer, beside a
// plain serialisation of the same tree by the JSON layer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "foundation/StringUtil.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"
#include "tests/support/TempFolder.h"

namespace {

// Size of the text last handed to measureWrite. It is read straight after a flush, so the flush
// must have called the writer by the time it returns.
std::size_t g_written = 0;

// Stands in for the disk writer: it keeps the size of the text, drops the text itself and answers
// true, so no disk work enters the timings.
bool measureWrite(const std::string&, const std::string& text) {
    g_written = text.size();
    return true;
}

// Fills the player state as a long-playing player's would be.
void fillLateGame(VyrUserManager* player) {
    // 36 ids, seven in each of five hundreds plus 199. The values below derive from the id, so
    // each fill gives the same state.
    const int powers[] = {101, 102, 103, 104, 105, 106, 107, 199, 201, 202, 203, 204, 205, 206, 207, 301, 302, 303,
                          304, 305, 306, 307, 401, 402, 403, 404, 405, 406, 407, 501, 502, 503, 504, 505, 506, 507};
    for (int power : powers) {
        // The last digit sets the level: power 107 gets 8 and power 199 gets 10.
        player->setIntValueForKey(1 + power % 10, StringUtil::formatString("ability_level_%d", power));
        player->setIntValueForKey(power % 64, StringUtil::formatString("ability_count_%d", power));
        // Keys stat_10101 to stat_10507. The stat_ ranges filled here (1 to 61, the five hero
        // ones, and those from 10000, 20000, 30000 and 40000) do not overlap, so each call adds a
        // key instead of replacing one: 354 in all.
        player->setStringValueForKey("31.4159T", StringUtil::formatString("stat_%d", 10000 + power));
    }
    for (int stat = 1; stat <= 61; ++stat) player->setStringValueForKey("123.456aa", StringUtil::formatString("stat_%d", stat));
    for (int kind = 101; kind <= 324; ++kind) {
        player->setStringValueForKey("9876", StringUtil::formatString("stat_%d", 30000 + kind));
    }
    for (int crate = 1; crate <= 14; ++crate) {
        player->setStringValueForKey("42", StringUtil::formatString("stat_%d", 20000 + crate));
        player->setStringValueForKey("41", StringUtil::formatString("stat_%d", 40000 + crate));
    }
    for (int hero = 1; hero <= 5; ++hero) {
        player->setLongValueForKey(700 + hero, StringUtil::formatString("gladion_level_%d", hero));
        player->setStringValueForKey("512.25zz", StringUtil::formatString("gladion_dps_%d", hero));
        player->setStringValueForKey("511.75zz", StringUtil::formatString("gladion_prev_dps_%d", hero));
        player->setIntValueForKey(100 + hero, StringUtil::formatString("gladion_ability_%d", hero));
        // Keys stat_101, stat_201 and so on to stat_501, clear of the 1 to 61 block above.
        player->setStringValueForKey(std::to_string(hero * 1000), StringUtil::formatString("stat_%d", hero * 100 + 1));
    }
    // Counts cycle from 1 to 7 and never reach 0: item 6 gets 7, item 7 gets 1.
    for (int item = 1; item <= 52; ++item) player->setIntValueForKey(item % 7 + 1, StringUtil::formatString("item_count_%d", item));
    // States alternate between 1 for even events and 2 for odd ones.
    for (int event = 0; event < 200; ++event) player->setEventState(event, 1 + event % 2);
    for (int step = 1; step <= 60; ++step) player->setHasSeenTutorial(true, step);
    // A long purchase history: each transaction keeps its diamonds and its record.
    for (int i = 0; i < 1900; ++i) {
        // The index in the last field keeps each id unique. With 1900 rounds neither remainder
        // wraps, so the last id is GPA.3345-1899-1899-01899.
        const std::string transaction = StringUtil::formatString("GPA.3345-%04d-%04d-%05d", i % 7919, i % 6047, i);
        player->setIntValueForKey(500, "nest_" + transaction);
        // The 500 at the end of the text given to monkify is the amount stored under nest_ just
        // above; change both together. The loop adds 3,800 keys.
        player->setStringValueForKey(player->monkify(transaction + "500"), "egg_" + transaction);
    }
    JSONObject achievements;
    for (int i = 0; i < 25; ++i) achievements.setValueForKey(new JSONValue(true), StringUtil::formatString("achievement_%d", i));
    player->setObjectValueForKey("achievements", achievements);
    JSONObject objectives;
    objectives.setIntValueForKey(420, "uid");
    for (int slot = 1; slot <= 3; ++slot) {
        JSONObject quest;
        quest.setIntValueForKey(3, "type");
        quest.setStringValueForKey("Defeat 200 Enemies (12/200)", "name");
        quest.setIntValueForKey(slot, "slotId");
        quest.setIntValueForKey(0, "state");
        quest.setIntValueForKey(0, "reward");
        quest.setStringValueForKey("1400", "xp");
        // Agrees with the quest's name and count: 12 of 200 enemies is 0.06.
        quest.setFloatValueForKey(0.06f, "progress");
        quest.setIntValueForKey(418 + slot, "uid");
        quest.setIntValueForKey(200, "count");
        quest.setStringValueForKey("123456", "enemies");
        objectives.setValueForKey(new JSONValue(quest), StringUtil::formatString("objective_%d", slot));
    }
    player->setObjectValueForKey("objectives", objectives);
    BigNumber* credits = BigNumber::createWithString("999.9zz");
    player->addToTotalCredits(credits, "");
    player->addToTotalDiamonds(123456789, "");
    player->addToTotalPrestigePoints(987654, 1);
    player->setSequence({101, 102, 103, 104, 105, 106, 107, 108});
    player->updateLastSaveTimestamp();
}

// The late-game player in the shared store, set up afresh by each bench: another bench's set-up
// may since have reset the shared managers, moved the folders or replaced the writer.
// Well below the 200 KB it writes, well above a new player's save.
constexpr std::size_t kLateGameBytes = 100000;

// What a bench needs from the set-up: the shared player, which it does not own, and the size of
// its first save. The size stays 0 if the flush handed no text to the writer.
struct LateGameSave {
    VyrUserManager* player = nullptr;
    std::size_t bytes = 0;
};

// Folders and writer are put in place before the store is reset, and the player is fetched after
// the reset, so that the filled store is the one the benches flush.
LateGameSave setUpLateGame() {
    const std::string folder = testenv::makeProcessTempFolder("solvane-bench");
    FileUtil::setWriteablePath(folder);
    FileUtil::setCachePath(folder);
    FileUtil::setAsyncWriter(&measureWrite);
    KUserManager::resetForTesting();
    LateGameSave save;
    save.player = VyrUserManager::sharedManager();
    fillLateGame(save.player);
    // Cleared after the fill, so a write made while filling cannot pass for the size of the final
    // save.
    g_written = 0;
    save.player->flushIfNecessary();
    save.bytes = g_written;
    return save;
}

// Times the whole path from a store marked dirty to the text reaching measureWrite. The set-up and
// its first flush stay outside the timed loop.
void BM_PlayerStateSavePoint(benchmark::State& state) {
    const LateGameSave save = setUpLateGame();
    // A save that came out small would give a fast but meaningless figure, so the run is reported
    // as an error instead.
    if (save.bytes < kLateGameBytes) {
        state.SkipWithError("the late-game save did not come out whole");
        return;
    }
    for (auto _ : state) {
        // The flush just before left nothing to save, so each round marks the store dirty again;
        // otherwise the loop would time a flush with no work.
        save.player->setNeedsFlush();
        save.player->flushIfNecessary();
        benchmark::DoNotOptimize(g_written);
    }
    state.counters["bytes"] = static_cast<double>(save.bytes);
    // Takes each flush to write as much as the first one did.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * save.bytes));
}
BENCHMARK(BM_PlayerStateSavePoint)->Unit(benchmark::kMicrosecond);

// The baseline for the save point. The tree is parsed once from the player's own text, before the
// loop, so the timing covers turning it back into text and no part of the user store.
void BM_PlayerStatePlainSerialisation(benchmark::State& state) {
    const LateGameSave save = setUpLateGame();
    std::unique_ptr<JSONValue> tree(SimpleJSON::Parse(save.player->getUserFileJSONString().c_str()));
    if (save.bytes < kLateGameBytes || !tree) {
        state.SkipWithError("the late-game save did not come out whole");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        // The string is made and destroyed inside the loop, so its allocation and release are part
        // of the time.
        std::string text = SimpleJSON::Stringify(tree.get());
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_PlayerStatePlainSerialisation)->Unit(benchmark::kMicrosecond);

}  // namespace
