#pragma once

#include <string>
#include <vector>

#include "foundation/LocalisationInfo.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// The quiz crate's prize: one trivia question from "trivia.json" with three answers in a random
/// order. A correct answer pays diamonds once the answer has been shown; a wrong one shows the
/// right answer and an explanation. The timeline's frame labels drive the whole course.
class VyrCrateQuizPopup : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrCrateQuizPopup.zip";
    static constexpr const char* QUESTIONS_FILE = "trivia.json";
    static constexpr const char* RESULT_LAYOUT = "tickAndCross.zip";

    static VyrCrateQuizPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void chooseAnswer(int answer);
    void doClose();
    /// The text cut at its last space with "..." added; a text without a space stays whole.
    static std::string shortenAtLastSpace(const std::string& text);

    const std::string& getQuestionId() const { return questionId; }
    const std::vector<LocalisationInfo>& getAnswers() const { return answers; }
    const LocalisationInfo& getCorrectAnswer() const { return correctAnswer; }
    int getSelectedAnswer() const { return selectedAnswer; }
    bool getAnsweredCorrectly() const { return answeredCorrectly; }
    float getAnswerSeconds() const { return answerSeconds; }
    engine::Node* getResultMark() const { return resultMark; }
    bool isClosed() const { return closed_; }

private:
    void loadQuestion();
    void fitAnswer(int index, const std::string& text);
    void showResultMark();
    void showExplanation();
    bool reactToLabel(const std::string& label);
    bool frameWithin(const std::string& from, const std::string& to) const;

    engine::Node* panel = nullptr;
    engine::Node* resultMark = nullptr;
    bool answeredCorrectly = false;
    int selectedAnswer = -1;
    LocalisationInfo correctAnswer;
    std::vector<LocalisationInfo> answers;
    LocalisationInfo explanation;
    float answerSeconds = 0.0f;
    std::string questionId;
    int reward = 0;
    bool closed_ = false;
};
