/*
 * Holds the callbacks that the game's services register and routes reports from Java to them. The
 * forwarders test their callback first, so a report that arrives before registration is dropped.
 * The account id is treated differently: setUUID() parks it in _pendingUUID until the user store
 * is ready, and onReady() then replays it.
 */
#include "platform/VyrJniHelper.h"

#include "engine/jni/JniHelper.h"

using engine::JniHelper;

JavaVM* VyrJniHelper::m_psJavaVM = nullptr;
std::function<void(const std::string&)> VyrJniHelper::_onAchievementLoad;
std::function<void()> VyrJniHelper::_onAchievementLoadFinished;
std::string VyrJniHelper::_pendingUUID;

namespace {

std::function<void(const std::string&, const std::string&)> g_addTransaction;
std::function<void(const std::string&)> g_provideContent;
// Until a store is registered its isReady is empty, which setUUID treats as not ready.
VyrJniHelper::UserStore g_userStore;
std::function<void(const std::string&)> g_cloudID;
std::function<void(const std::string&)> g_gpuName;
std::function<void()> g_lowMemory;

}  // namespace

void VyrJniHelper::setJavaVM(JavaVM* vm) { m_psJavaVM = vm; }

std::string VyrJniHelper::jstring2string(jstring text) { return JniHelper::jstringToString(JniHelper::env(), text); }

// Registering again replaces the earlier callback, and an empty function switches the forwarding
// off.
void VyrJniHelper::setOnAchievementLoadJNI(std::function<void(const std::string&)> callback) {
    _onAchievementLoad = std::move(callback);
}

void VyrJniHelper::setOnAchievementLoadFinishedJNI(std::function<void()> callback) {
    _onAchievementLoadFinished = std::move(callback);
}

void VyrJniHelper::setTransactionReceiversJNI(std::function<void(const std::string&, const std::string&)> add,
                                              std::function<void(const std::string&)> provide) {
    g_addTransaction = std::move(add);
    g_provideContent = std::move(provide);
}

void VyrJniHelper::setUserStoreJNI(UserStore store) { g_userStore = std::move(store); }

void VyrJniHelper::setCloudIDReceiverJNI(std::function<void(const std::string&)> receiver) { g_cloudID = std::move(receiver); }

void VyrJniHelper::setGPUNameReceiverJNI(std::function<void(const std::string&)> receiver) { g_gpuName = std::move(receiver); }

void VyrJniHelper::setLowMemoryReceiverJNI(std::function<void()> receiver) { g_lowMemory = std::move(receiver); }

void VyrJniHelper::onAchievementLoad(const std::string& record) {
    if (_onAchievementLoad) _onAchievementLoad(record);
}

void VyrJniHelper::onAchievementLoadFinished() {
    if (_onAchievementLoadFinished) _onAchievementLoadFinished();
}

void VyrJniHelper::addTransaction(const std::string& productId, const std::string& transactionId) {
    if (g_addTransaction) g_addTransaction(productId, transactionId);
}

void VyrJniHelper::provideContentForProduct(const std::string& productId) {
    if (g_provideContent) g_provideContent(productId);
}

void VyrJniHelper::sendVersion(const std::string& gpuName) {
    if (g_gpuName) g_gpuName(gpuName);
}

void VyrJniHelper::sendLowMemoryWarning() {
    if (g_lowMemory) g_lowMemory();
}

void VyrJniHelper::setUUID(const std::string& id) {
    if (id.size() < 32) return;
    if (!g_userStore.isReady || !g_userStore.isReady()) {
        _pendingUUID = id;
        return;
    }
    if (g_userStore.setGoogleUUID) g_userStore.setGoogleUUID(id);
    // The id is read back, so the cloud receiver gets what the store really holds, even if that
    // differs from the id just passed. Without a getter the text is empty and nothing is sent.
    std::string stored = g_userStore.getGoogleUUID ? g_userStore.getGoogleUUID() : std::string();
    if (stored.size() >= 32 && g_cloudID) g_cloudID(stored);
}

void VyrJniHelper::onReady() {
    // setUUID parks only ids of 32 characters or more, so this test just tells an empty slot from
    // a filled one.
    if (_pendingUUID.size() < 2) return;
    std::string id;
    // The swap empties the slot before setUUID runs, so a second onReady() does not replay the id.
    // If the store is still not ready, setUUID parks it again.
    id.swap(_pendingUUID);
    setUUID(id);
}

const std::string& VyrJniHelper::pendingUUID() { return _pendingUUID; }
