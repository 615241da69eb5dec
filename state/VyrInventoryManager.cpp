/*
 * Turns the old gem file into power shards the first time the manager is asked for. The ids are
 * collected from the JSON first, then handed to the ability manager, saved, and the file is
 * removed last.
 */
#include "state/VyrInventoryManager.h"

#include <memory>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrUserManager.h"

const char* const VyrInventoryManager::INVENTORY_FILE_NAME = "_inventory.json";

namespace {

// Never destroyed at exit: what the manager holds may reach tables that static destruction has
// already taken down; tests replace the instance through the slot.
std::unique_ptr<VyrInventoryManager>& instanceSlot() {
    static auto* slot = new std::unique_ptr<VyrInventoryManager>();
    return *slot;
}

}  // namespace

VyrInventoryManager* VyrInventoryManager::sharedManager() {
    std::unique_ptr<VyrInventoryManager>& slot = instanceSlot();
    if (!slot) slot.reset(new VyrInventoryManager());
    slot->initJSON();
    return slot.get();
}

void VyrInventoryManager::destroyForTesting() { instanceSlot().reset(); }

void VyrInventoryManager::initJSON() {
    if (done_) return;
    // Set before the work, so a nested sharedManager() call made while shards are being added does
    // not start a second conversion.
    done_ = true;
    const std::string path = FileUtil::getWritablePath(true) + INVENTORY_FILE_NAME;
    const std::string text = FileUtil::getLocalFileData(path, MAX_FILE_BYTES).toString();
    // Without text there is nothing to convert, and neither the shards nor the file are touched.
    if (text.empty()) return;
    std::vector<int> gems;
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromString(text));
    if (root && root->IsObject()) {
        for (JSONValue* element : root->AsObject().arrayValueForKey("powerGems")) {
            if (!element || !element->IsObject()) continue;
            const int id = element->AsObject().intValueForKey("powerGem_id");
            if (id > 0) gems.push_back(id);
        }
    }
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    // Repeated ids count each time: 3, 3, 7 gives two shards for 3 and one for 7.
    for (int id : gems) powers->addShards(id, 1, false);
    // Flushed before the file is removed, so the source is not deleted ahead of the save.
    VyrUserManager::sharedManager()->flushIfNecessary();
    FileUtil::removeFile(path);
}
