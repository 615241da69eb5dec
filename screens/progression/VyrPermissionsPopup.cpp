/*
 * Asks for storage access before the game boots and goes on by itself once access is there. init
 * fills the texts from a table built into the code, and update halts the timeline at its stop
 * label and asks for the state of the permission. The confirm button just starts the request; the
 * answer is noticed by that polling, after which the timeline plays out and doContinue replaces
 * the scene with the intro page.
 */
#include "screens/progression/VyrPermissionsPopup.h"

#include <map>

#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "platform/VyrPermissionsManager.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/progression/TimelineStops.h"
#include "screens/shop/ScreenPattern.h"

namespace {
// One language's texts. The pointers refer to string literals, which live as long as the program,
// so nothing has to be freed.
struct PermissionTexts {
    const char* request;
    const char* confirm;
    const char* privacy;
};

const std::map<std::string, PermissionTexts>& table() {
    // Built on the first call and kept from then on. The "en" row must stay, since the lookup
    // falls back to it without a further test.
    static const std::map<std::string, PermissionTexts> texts = {
        {"en", {"We need to use the following permission:\n\nSTORAGE - Allows us to save your game.", "OKAY!",
                "Privacy Policy"}},
        {"fr", {"Nous avons besoin des autorisations suivantes :\n\nESPACE DE STOCKAGE - Pour sauvegarder votre partie.",
                "D'ACCORD !", "Politique de confidentialité"}},
        {"it", {"Ci servono le seguenti autorizzazioni:\n\nARCHIVIAZIONE - Permette di salvare la partita.", "OK!",
                "Informativa sulla privacy"}},
        {"de", {"Wir benötigen Zugriff auf folgende Dinge:\n\nSPEICHER - Zum Speichern deines Spiels.", "OKAY!",
                "Datenschutzrichtlinien"}},
        {"es", {"Necesitamos los siguientes permiso:\n\nALMACENAMIENTO - Para guardar tu partida.", "¡Vale!",
                "Política de privacidad"}},
        {"zhs", {"我们需要使用以下权限：\n\n存储：让我们储存您的游戏。", "好！", "隐私政策"}},
        {"zht", {"我們需要使用下列權限：\n\n存儲：讓我們儲存您的遊戲。", "好！", "隱私政策"}},
        {"ko", {"다음과 같은 항목 사용에 동의하셔야 합니다.\n\n저장 용량 - 게임 데이터를 저장할 때 필요합니다.", "오케이!",
                "개인정보 정책"}},
        {"ja", {"以下の使用許可が必要です：\n\nストレージ - ゲームデータのセーブのため。", "OK！", "プライバシーポリシー"}},
        {"pt-br", {"Precisamos usar as seguintes permissão:\n\nARMAZENAMENTO - Permite-nos salvar seu jogo.", "OK!",
                   "Política de Privacidade"}}};
    return texts;
}
}  // namespace

VyrPermissionsPopup* VyrPermissionsPopup::create() { return ScreenPattern::create<VyrPermissionsPopup>(); }

engine::Scene* VyrPermissionsPopup::scene() { return ScreenPattern::plainScene(create()); }

std::string VyrPermissionsPopup::getTranslationForText(const std::string& key) {
    LanguageManager* language = LanguageManager::sharedManager();
    // Without a language manager the English texts are used.
    return getTranslationForText(key, language ? language->getPreferredLanguage() : std::string("en"));
}

std::string VyrPermissionsPopup::getTranslationForText(const std::string& key, const std::string& language) {
    // With translations switched off, or limited to the bundle, the result is an empty string for
    // any key.
    if (!LanguageManager::ENABLED || LanguageManager::FORCE_BUNDLE_ONLY) return std::string();
    auto row = table().find(language);
    // A language code has to match a key exactly: "pt-br" is found, while "pt" falls back to
    // English.
    if (row == table().end()) row = table().find("en");
    const PermissionTexts& texts = row->second;
    if (key == "permissions_request_txt") return texts.request;
    if (key == "confirm_permissions_txt") return texts.confirm;
    if (key == "privacyPolicy_txt") return texts.privacy;
    return std::string();
}

bool VyrPermissionsPopup::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu(LAYOUT);
    hideChildrenByName({"debug_txt", "debug_shadow_txt"});
    // The block is taken out of the timeline's control before its opacity is set to 0, so that the
    // animation does not make it visible again.
    disableTimelineControlForChild("clickblock");
    if (auto* block = dynamic_cast<engine::RGBA*>(getChildByName("clickblock"))) block->setOpacity(0);
    for (const char* name : {"permissions_request_txt", "confirm_permissions_txt", "privacyPolicy_txt"}) {
        setStringForText(getTranslationForText(name), name);
    }
    permissionsAccepted = false;
    return true;
}

void VyrPermissionsPopup::update(float dt) {
    QuillanMenuScene::update(dt);
    if (done_) return;
    TimelineStops::stopAtStopLabel(this);
    if (!permissionsAccepted) {
        VyrPermissionsManager* permissions = VyrPermissionsManager::sharedManager();
        // Either sign is enough. If the disk can already be used, the popup accepts without any
        // tap, and the permissions manager is not asked.
        if (FileUtil::canAccessDisk() || (permissions && permissions->hasUserGrantedAllNecessaryPermissions())) {
            onPermissionsAcepted();
        }
    }
    // Acceptance makes the timeline run on past the stop, so this last frame is normally reached
    // after it.
    if (currentFrame() == totalFrames()) doContinue();
}

void VyrPermissionsPopup::onPermissionsAcepted() {
    // While the opening animation still runs, acceptance is put off. permissionsAccepted stays
    // false then, so update tries again until the timeline has halted, and play resumes it from
    // there.
    if (isPlaying()) return;
    play();
    permissionsAccepted = true;
    if (VyrPermissionsManager* permissions = VyrPermissionsManager::sharedManager()) permissions->onPermissionsAccepted();
}

void VyrPermissionsPopup::doConfirm() {
    // This just starts the request. Nothing is accepted here, so a refusal leaves the popup
    // waiting and the button can be pressed again.
    if (VyrPermissionsManager* permissions = VyrPermissionsManager::sharedManager()) permissions->confirmPermissions();
}

void VyrPermissionsPopup::doContinue() {
    // The frame is tested here as well as in update, so a call from elsewhere cannot cut the
    // closing animation short, and done_ prevents a second scene change.
    if (done_ || currentFrame() != totalFrames()) return;
    done_ = true;
    unscheduleUpdate();
    if (engine::Scene* boot = AbstractScene::createAbstractSceneByName(PageIdNS::INTRO)) {
        engine::Director::shared().replaceScene(boot);
    }
}

void VyrPermissionsPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "confirm_permissions_btn") {
        doConfirm();
    } else if (name == "privacyPolicy_btn") {
        SystemScreenServices::call(SystemScreenServices::hooks().linkToPrivacyPolicy);
    } else {
        QuillanMenuScene::onMenuItemPressed(sender);
    }
}

void VyrPermissionsPopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }
