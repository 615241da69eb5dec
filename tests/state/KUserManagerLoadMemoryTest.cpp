// Loading a large save holds its tree, never its text whole beside it: the resident peak of the
// load stays within four times the file, and little above what the loaded store keeps.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "foundation/FileUtil.h"
#include "state/KUserManager.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/MissingEnvironment.h"

namespace {

// Resident kilobytes now, and the highest since the last reset.
struct Resident {
    std::size_t now = 0;
    std::size_t peak = 0;
};

Resident resident() {
    Resident r;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return r;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        std::sscanf(line, "VmRSS: %zu kB", &r.now);
        std::sscanf(line, "VmHWM: %zu kB", &r.peak);
    }
    std::fclose(status);
    return r;
}

bool resetPeak() {
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return false;
    const bool ok = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && ok;
}

// Some thirty megabytes of numbered entries in key order, as years of play leave them: counts,
// states, timestamps and large numbers. The count stops just short of a step of the reader's
// entry stack, so the stack's unused room does not blur the measure.
std::size_t writeLargeSave(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    constexpr int kEntries = 1276000;
    const char endings[] = {'p', 's', 't', 'v'};
    std::string text = "{";
    for (int i = 0; i < kEntries; ++i) {
        char entry[80];
        const int item = i / 4;
        const char ending = endings[i % 4];
        const int n = ending == 'p'   ? std::snprintf(entry, sizeof entry, "\"q%07d_p\":%d,", item, (item * 7919) % 100000)
                      : ending == 's' ? std::snprintf(entry, sizeof entry, "\"q%07d_s\":%d,", item, item % 4)
                      : ending == 't' ? std::snprintf(entry, sizeof entry, "\"q%07d_t\":\"%d\",", item, 1700000000 + item)
                                      : std::snprintf(entry, sizeof entry, "\"q%07d_v\":\"%d.%08de%d\",", item,
                                                      item % 1000, item * 31, 30 + item % 200);
        text.append(entry, static_cast<std::size_t>(n));
        if (text.size() > (1u << 20)) {
            std::fwrite(text.data(), 1, text.size(), file);
            text.clear();
        }
    }
    // The save's own identity, so that loading it adds no key.
    KUserManager identity;
    const std::string uuid = identity.getUserFileUUID();
    text += "\"start_time\":\"1700000000\",\"thumb6\":\"" + identity.getStringValueForKey("thumb6") +
            "\",\"user_uuid\":\"" + uuid + "\",\"version\":1}";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return static_cast<std::size_t>(FileUtil::getFileSize(path));
}

TEST(UserStoreLoadMemory, ALargeSaveIsNeverHeldWholeBesideItsTree) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory hides the load's own";
#endif
    FreshFolders folders;
    KUserManager::resetForTesting();
    const std::string path = folders.writable + KUserManager::USER_FILE_NAME;
    const std::size_t bytes = writeLargeSave(path);
    ASSERT_GT(bytes, 25u * 1024 * 1024);
    malloc_trim(0);
    if (!resetPeak()) SKIP_FOR_MISSING_ENVIRONMENT("the resident peak cannot be reset here");
    const Resident before = resident();
    KUserManager* store = KUserManager::sharedManager();
    const Resident after = resident();
    ASSERT_TRUE(store->isLoaded());
    ASSERT_FALSE(store->isDirty()) << "the load changed the save";
    EXPECT_EQ(store->getIntValueForKey("q0000001_s"), 1);
    EXPECT_EQ(store->getStringValueForKey("q0318999_t"), "1700318999");
    const double file = static_cast<double>(bytes) / 1024.0;
    const double peak = static_cast<double>(after.peak - before.now);
    const double overKept = static_cast<double>(after.peak - after.now);
    EXPECT_LE(peak, 4.0 * file) << "peak " << peak << " kB for a file of " << file << " kB";
    // The text read whole would stand above the kept tree by the file's size.
    EXPECT_LE(overKept, 0.5 * file) << "peak " << after.peak << " kB, kept " << after.now << " kB";
    KUserManager::resetForTesting();
}

}  // namespace
