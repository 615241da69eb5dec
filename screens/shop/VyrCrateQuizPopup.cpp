/*
 * Asks a random trivia question and pays diamonds for the right answer. init loads the layout and
 * the question; from then on the layout's timeline steers the popup: update hands the current
 * frame label to reactToLabel, which loops, stops, jumps or closes. Button presses record an
 * answer or jump to a label that leads on. A selectedAnswer below zero means that the question is
 * still open, and answeredCorrectly picks the branch at later labels. doClose ends the popup,
 * either back in a battle or by going to another page.
 */
#include "screens/shop/VyrCrateQuizPopup.h"

#include <memory>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Scene.h"
#include "engine/text/TTFLabel.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenEvents.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

constexpr int kSoundBlip = 14;
constexpr int kSoundDown = 15;
constexpr int kSoundFanfare = 18;
constexpr int kSoundBells = 20;
constexpr int kSoundQuestion = 22;
constexpr int kSoundWrong = 23;
constexpr int kSoundRight = 24;
constexpr int kSoundZap = 25;
constexpr int kStatQuizCrates = 21;
// Limits the cuts fitAnswer makes; a text that is still too tall after four is shown as it is.
constexpr int kFitAttempts = 4;

}  // namespace

VyrCrateQuizPopup* VyrCrateQuizPopup::create() { return ScreenPattern::create<VyrCrateQuizPopup>(); }

engine::Scene* VyrCrateQuizPopup::scene() { return ScreenPattern::plainScene(create()); }

// "a red fox" becomes "a red...". A text without a space comes back unchanged, which fitAnswer
// takes as the sign to stop.
std::string VyrCrateQuizPopup::shortenAtLastSpace(const std::string& text) {
    const std::size_t space = text.rfind(' ');
    if (space == std::string::npos) return text;
    return text.substr(0, space) + "...";
}

bool VyrCrateQuizPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::CRATE_QUIZ_POPUP);
    selectedAnswer = -1;
    answerSeconds = 0.0f;
    questionId.clear();
    useZippedMenu(LAYOUT);
    panel = ScreenPattern::wrapIntoFader(this, 0.5f).root;
    engine::Node* third = getChildByName("answer3_btn");
    if (third && third->parent()) {
        for (const char* name : {"answer2_btn", "answer1_btn"}) {
            engine::Node* button = getChildByName(name);
            if (button && button->parent() != third->parent()) KDisplayObjectUtil::moveNode(button, third->parent());
        }
    }
    // The popup hides and shows these itself; the timeline only scales them.
    for (const char* name : {"bubble_mc", "option_select_1", "option_select_2", "option_select_3", "option_notSelected_1",
                             "option_notSelected_2", "option_notSelected_3", "tickPlaceholder_1", "tickPlaceholder_2",
                             "tickPlaceholder_3", "incorrect_ok_btn", "incorrect_ok_txt", "incorrect_blackout", "orb_icon"}) {
        disableTimelineOpacityControlForChild(name);
    }
    hideChildByName("orb_icon");
    // Kept from here on, so the amount paid in reactToLabel is the one shown.
    reward = VyrBalancingManager::getQuizReward();
    setStringForText(StringUtil::formatString("%ld", static_cast<long>(reward)), "reward_txt");
    setStringForText(StringUtil::formatString("%ld", static_cast<long>(reward)), "correct_reward_txt");
    loadQuestion();
    ScreenPattern::animateIn(panel, nullptr);
    return true;
}

void VyrCrateQuizPopup::loadQuestion() {
    // Owns the parsed tree. questions and fields point into it, so they must not be kept beyond
    // this method; the strings that stay are copies.
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromDisk(FileUtil::fullPathFromRelativePath(QUESTIONS_FILE)));
    JSONObject* questions = root && root->IsObject() ? root->AsObject().objectValueForKey("questions") : nullptr;
    LocalisationInfo question{"", "_"};
    if (questions && questions->size() > 0) {
        std::vector<std::string> ids;
        for (const auto& member : *questions) ids.push_back(member.first);
        StringUtil::shuffle(ids);
        questionId = ids.front();
        JSONObject* fields = questions->objectValueForKey(questionId);
        auto read = [&](const char* key) { return fields ? fields->stringValueForKey(key) : std::string(); };
        const std::string prefix = "triviaQuestions." + questionId;
        question = {prefix + ".question", read("_")};
        const std::vector<LocalisationInfo> listed = {
            {prefix + ".answerA", read("a")}, {prefix + ".answerB", read("b")}, {prefix + ".answerC", read("c")}};
        // The third listed answer is the right one in the data, so it is noted before the order is
        // mixed. An order of {2, 0, 1} puts it on button 1, with the first on button 2 and the
        // second on button 3.
        correctAnswer = listed[2];
        explanation = {prefix + ".explanantion", read("expl")};
        std::vector<int> order = {0, 1, 2};
        NumberUtil::shuffle(order, -1);
        answers.clear();
        for (int index : order) answers.push_back(listed[static_cast<std::size_t>(index)]);
    }
    setStringForText(StringUtil::toUpperCase(question.key.empty() ? std::string() : question.getText()), "title_1_txt");
    for (int i = 1; i <= 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        fitAnswer(i, at < answers.size() ? answers[at].getText() : std::string());
    }
    // showExplanation later writes over this same text field.
    setStringForText(StringUtil::toUpperCase(correctAnswer.key.empty() ? std::string() : correctAnswer.getText()),
                     "correct_answer_txt");
}

void VyrCrateQuizPopup::fitAnswer(int index, const std::string& text) {
    const std::string name = StringUtil::formatString("answer%d_txt", index);
    engine::TTFLabel* label = getTextByName(name);
    // The height of the text the label held before is the limit, so it has to be read before the
    // new text is set.
    const float before = label ? label->contentSize().height : 0.0f;
    std::string shown = text;
    setStringForText(shown, name);
    for (int attempt = 0; label && attempt < kFitAttempts && label->contentSize().height > before; ++attempt) {
        // One more word goes with each pass: "one two three four" becomes "one two three..." and
        // then "one two...".
        const std::string shorter = shortenAtLastSpace(shown.size() > 3 && shown.compare(shown.size() - 3, 3, "...") == 0
                                                           ? shown.substr(0, shown.size() - 3)
                                                           : shown);
        // A single word cannot be cut further, so the loop ends even if the label is still too
        // tall.
        if (shorter == shown) break;
        shown = shorter;
        setStringForText(shown, name);
    }
}

bool VyrCrateQuizPopup::frameWithin(const std::string& from, const std::string& to) const {
    const int first = getFrameByLabel(from);
    const int last = getFrameByLabel(to);
    // Both ends count as inside. A label whose frame is not above 0 is taken as missing, and the
    // result is then false.
    return first > 0 && last > 0 && currentFrame() >= first && currentFrame() <= last;
}

void VyrCrateQuizPopup::chooseAnswer(int answer) {
    if (selectedAnswer >= 0) return;
    const int count = static_cast<int>(answers.size());
    // Buttons count from 1 and answers from 0, so button 2 is checked against answers[1]. Keys are
    // compared, not texts, and a number out of range or an empty correct key counts as wrong.
    answeredCorrectly = answer >= 1 && answer <= count && !correctAnswer.key.empty() &&
                        answers[static_cast<std::size_t>(answer - 1)].key == correctAnswer.key;
    setStringForText(" ", "info_txt");
    hideChildByName("bubble_mc");
    for (int i = 1; i <= 3; ++i) {
        if (i != answer) hideChildByName(StringUtil::formatString("option_select_%d", i));
        hideChildByName(StringUtil::formatString("tickPlaceholder_%d", i));
    }
    hideChildByName(StringUtil::formatString("option_notSelected_%d", answer));
    selectedAnswer = answer;
    if (answeredCorrectly) {
        hideChildrenByName({"incorrect_ok_btn", "incorrect_ok_txt", "incorrect_blackout"});
        // The statistic is raised at the choice; the diamonds follow at the label show_answer_end.
        VyrObjectivesManager::sharedManager()->addToValueForStat(1, static_cast<StatTypeNS::StatType>(kStatQuizCrates));
    }
    gotoAndPlay("show_answer");
    ScreenEvents::track("trivia_question",
                        {{"question_id", questionId},
                         {"result", answeredCorrectly ? "correct" : "incorrect"},
                         {"time", StringUtil::formatString("%ld", static_cast<long>(MathUtil::round(answerSeconds)))}});
    playSound(kSoundBlip);
}

void VyrCrateQuizPopup::showResultMark() {
    QuillanMenuScene* mark = QuillanMenuScene::create();
    if (mark) {
        mark->useZippedMenu(RESULT_LAYOUT);
        // The layout holds both marks, so the one that does not apply is hidden.
        mark->hideChildByName(answeredCorrectly ? "cross" : "tick");
        mark->animify("");
        engine::Node* option = getChildByName(StringUtil::formatString("option_select_%d", selectedAnswer));
        if (option && option->parent()) {
            mark->setPosition(option->position());
            KDisplayObjectUtil::insertAtDepth(mark, option);
        } else {
            mark->setPosition(engine::Point(static_cast<float>(getTargetWidth()) * 0.5f, static_cast<float>(getTargetHeight()) * 0.5f));
            addChild(mark);
        }
        resultMark = mark;
    }
    if (answeredCorrectly) {
        playSound(kSoundRight);
        return;
    }
    // After a wrong answer the highlight moves to the right one: with button 1 chosen and the
    // right answer on 3, option_select_3, option_notSelected_1 and option_notSelected_2 are shown.
    for (int i = 1; i <= 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        const bool correct = at < answers.size() && answers[at].key == correctAnswer.key;
        toggleChildByName(StringUtil::formatString("option_select_%d", i), correct);
        toggleChildByName(StringUtil::formatString("option_notSelected_%d", i), !correct);
    }
    playSound(kSoundWrong);
}

void VyrCrateQuizPopup::showExplanation() {
    setStringForText(StringUtil::toUpperCase(explanation.key.empty() ? std::string() : explanation.getText()),
                     "correct_answer_txt");
}

// Returns whether the label is one it handles, which update needs to know on the last frame. A
// label can still be current on the next update, so a branch must bear being run again: a second
// stop changes nothing, and resultMark guards against a second mark.
bool VyrCrateQuizPopup::reactToLabel(const std::string& label) {
    if (label == "question_loop_end") {
        gotoAndPlay("question_loop_start");
    } else if (label == "reveal_if_correct") {
        if (!resultMark) showResultMark();
    } else if (label == "hide_result") {
        if (resultMark) {
            resultMark->removeFromParentAndCleanup(true);
            resultMark = nullptr;
        }
    } else if (label == "stop_for_continue") {
        // A wrong answer waits here until incorrect_ok_btn jumps on to show_answer_out.
        if (!answeredCorrectly) stop();
    } else if (label == "show_answer_end") {
        if (answeredCorrectly) {
            // The jump takes the timeline off this label, so the next update does not pay the
            // reward again.
            gotoAndPlay("correct");
            VyrUserManager* player = VyrUserManager::sharedManager();
            player->incAchievementKeyQuizesAnsweredCorrect();
            player->addToTotalDiamonds(reward, "quiz_reward");
        } else {
            gotoAndPlay("explanation");
            showExplanation();
        }
    } else if (label == "correct_end" || label == "incorrect_end") {
        gotoAndPlay("explanation");
        showExplanation();
    } else if (label == "explanation_stop" || label == "reveal_prize_stop") {
        stop();
    } else if (label == "explanation_change") {
        if (answeredCorrectly) {
            gotoAndPlay("reveal_prize");
            playSound(kSoundFanfare);
            // The delays add up: the first sound comes after 1.1 s and the second after 1.1 + 1.45
            // = 2.55 s.
            runAction(engine::Sequence::create({engine::Delay::create(1.1f), engine::Call::create([] { playSound(kSoundZap); }),
                                                engine::Delay::create(1.45f), engine::Call::create([] { playSound(kSoundBells); })}));
        }
    } else if (label == "reveal_prize_end" || label == "explanation_end") {
        stop();
        unscheduleUpdate();
        doClose();
    } else {
        return false;
    }
    return true;
}

void VyrCrateQuizPopup::update(float dt) {
    AbstractScene::update(dt);
    if (closed_) return;
    if (currentFrame() == 15) playSound(kSoundQuestion);
    // Time counts while the question loops, so frames outside the loop are left out of the tracked
    // answer time.
    if (frameWithin("question_loop_start", "question_loop_end")) answerSeconds += dt;
    // Has to stay last: reactToLabel can close the popup, and as it then returns true, the frame
    // tests after it are skipped.
    if (!reactToLabel(currentFrameLabel()) && currentFrame() == totalFrames()) stop();
}

void VyrCrateQuizPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name.compare(0, 6, "answer") == 0) {
        if (selectedAnswer >= 0) return;
        // "answer2_btn" becomes "2_btn", then "2", then the number 2.
        chooseAnswer(StringUtil::s2i(StringUtil::replace(StringUtil::replace(name, "answer", ""), "_btn", "")));
    } else if (name == "incorrect_ok_btn") {
        gotoAndPlay("show_answer_out");
        playSound(kSoundDown);
    } else if (name == "ok_btn") {
        // Read once before jumping, so a first jump cannot make the second test true. Away from
        // these two labels the press plays its sound and nothing else.
        const std::string label = currentFrameLabel();
        if (label == "explanation_stop") gotoAndPlay("explanation_out");
        if (label == "reveal_prize_stop") gotoAndPlay("reveal_prize_out");
        playSound(kSoundBlip);
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrCrateQuizPopup::keyBackClicked() {
    engine::Node* ok = getChildByName("ok_btn");
    // Being visible is not enough, since the button can lie to the left of the page; a world x
    // above 0 is taken as being on it. Otherwise the key goes to the button shown for a wrong
    // answer.
    if (ok && ok->isVisible() && ok->parent() && ok->parent()->nodeToWorld(ok->position()).x > 0.0f) {
        ScreenPattern::activateButton(this, "ok_btn");
    } else {
        ScreenPattern::activateButton(this, "incorrect_ok_btn");
    }
}

void VyrCrateQuizPopup::doClose() {
    if (closed_) return;
    closed_ = true;
    if (ScreenBattleLink::battleExists()) {
        // onPopupClosed still gets this pointer after the removal, so a reference keeps the popup
        // alive until then.
        engine::RefPtr<engine::Node> keep(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        ScreenBattleLink::onPopupClosed(this);
    } else {
        gotoSceneByName(PageIdNS::ENGINE);
    }
}
