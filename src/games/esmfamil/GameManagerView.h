#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/esmfamil/EsmfamilModels.h"
#include "matches/GameManagerBase.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class InGamePlayerInfoView;

namespace Games::Esmfamil {
class GameManager;
}

namespace Games::Esmfamil::Models {

// One answer field of the main panel: the subject's title, the player's input, and the subject it answers
// in the current round.
class Field {
public:
    using Subject = Game::Network::Rest::Services::Games::Esmfamil::Models::Subject;
    using AnswerPacket = Game::Network::Rest::Services::Games::Esmfamil::Models::AnswerPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> subjectTitle;
    Engine::Ref<Engine::Ui::InputField> inputField;

    // Keeps the subject's id and shows its title from "Esmfamil_Subjects".
    void SetSubject(const Subject& subject);
    void ClearField();
    // The input without leading and trailing white space.
    std::string GetInput() const;
    bool IsFieldEmpty() const { return GetInput().empty(); }
    // The answer to post; none for an empty field.
    std::optional<AnswerPacket> GetAnswer() const;
    void SetInteraction(bool value);
    const std::string& SubjectId() const { return _subjectId; }

private:
    std::string _subjectId;
};

} // namespace Games::Esmfamil::Models

namespace Games::Esmfamil {

// One player's row of the round results: the name, the answer and score of each subject, the total.
class UserRoundResultView : public Engine::Behaviour {
public:
    using Answer = Game::Network::Rest::Services::Games::Esmfamil::Models::Answer;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> usernameText, totalScore;
    Engine::Ref<Engine::Ui::Text> field1Answer, field1Score, field2Answer, field2Score, field3Answer,
        field3Score, field4Answer, field4Score;

    // Shows the player's four answers (aligned with the sorted subjects) and their total; returns the total.
    int Setup(const GameManagerBase::UserInMatch& user, const std::array<Answer, 4>& answers);
    int TotalScore() const { return _totalScore; }

private:
    int _totalScore = 0;
};

// The screen of a match: the strip of player panels and five panels of which at most one shows: waiting
// for players, the round title, the main panel (letter, four answer fields, "I'm done", the writing timer),
// the voting panel (one answer at a time) and the round results.
class GameManagerView : public Engine::Behaviour {
public:
    using Round = Game::Network::Rest::Services::Games::Esmfamil::Models::Round;
    using Answer = Game::Network::Rest::Services::Games::Esmfamil::Models::Answer;
    using AnswerPacket = Game::Network::Rest::Services::Games::Esmfamil::Models::AnswerPacket;
    using UserRef = GameManagerBase::UserRef;

    // Editor fields.
    Engine::Ref<Engine::Ui::Button> leaveGameBtn;
    Engine::Ref<Engine::SceneObject> playersInfoHolder;
    Engine::Template playerInfoTemplate;
    Engine::Ref<Engine::SceneObject> roundPanel;
    Engine::Ref<Engine::Ui::Text> roundText;
    Engine::Ref<Engine::SceneObject> waitingPanel;
    Engine::Ref<Engine::SceneObject> mainPanel;
    Engine::Ref<Engine::Ui::Text> letterText;
    Engine::Ref<Engine::Ui::Button> imDoneBtn;
    Engine::Ref<Engine::Ui::Slider> timerSlider;
    Models::Field field1, field2, field3, field4;
    Engine::Ref<Engine::SceneObject> votingPanel;
    Engine::Ref<Engine::Ui::Text> voteSubject, voteAnswer;
    Engine::Ref<Engine::Ui::Slider> voteTimeSlider;
    Engine::Ref<Engine::Ui::Button> acceptBtn, rejectBtn;
    Engine::Ref<Engine::SceneObject> resultsPanel;
    Engine::Ref<Engine::Ui::Slider> nextRoundTimerSlider;
    Engine::Ref<Engine::Ui::Text> subject1Text, subject2Text, subject3Text, subject4Text;
    Engine::Ref<Engine::SceneObject> userRoundResultHolder;
    Engine::Template localPlayerRoundResult, opponentPlayerRoundResult;

    void Init(GameManager& controller);
    // Only the first time: `count` player panels in the holder, each waiting.
    void InitPlayers(int count);
    // A panel index outside the created panels changes nothing (a warning line).
    void SetUserInfo(const GameManagerBase::UserProfilePacket& user, Engine::Color color, int index);
    void ClearUserInfo(int index);
    int PlayerPanelCount() const { return static_cast<int>(_playerInfoInstances.size()); }

    void HideAllPanels();
    void ShowWaitingPanel();
    // The round title for `roundNumberDuration` seconds, then the main panel.
    void StartNewRound(const Round& round, float roundNumberDuration);
    void ShowRoundNumber(int round);
    void HideRoundNumber();
    void ShowMain(const Round& round);
    void SetFieldsInteraction(bool value);
    void ClearFields();
    bool IsAllFieldsHaveSomethinInit() const;
    // One answer per non-empty field, in field order 1 to 4.
    std::vector<AnswerPacket> GetAnswers() const;
    // The voting panel, and the pass over the answers to vote on.
    void ShowVotingPanel(std::vector<Answer> answers);
    void ShowRoundResults(const std::vector<UserRef>& users, const Round& round);
    void UpdateUsersScore(const std::vector<UserRef>& users);

    void SetMainTimerValue(float value);
    void SetVotingTimerValue(float value);
    void SetResultsTimerValue(float value);
    void SetImDoneInteraction(bool value);

    bool IsVoting() const { return static_cast<bool>(_votingPass); }

private:
    std::array<Models::Field*, 4> Fields() { return {&field1, &field2, &field3, &field4}; }
    std::array<const Models::Field*, 4> Fields() const { return {&field1, &field2, &field3, &field4}; }
    void StopVotingPass();
    void ShowVote(size_t index);
    Engine::Routine VotingPass();

    std::vector<Engine::Ref<InGamePlayerInfoView>> _playerInfoInstances;
    bool _isPlayersInfoInit = false;
    Engine::Ref<GameManager> _controller;
    Engine::Tweening::Tween _roundTitleTween;
    Engine::RoutineHandle _votingPass;
    std::vector<Answer> _votingAnswers;
    int _votesGiven = 0;
    int _votingPassId = 0;
};

} // namespace Games::Esmfamil
