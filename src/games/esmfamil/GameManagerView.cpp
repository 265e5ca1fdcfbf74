/*
 * Shows the phases of a round as separate panels, and gathers the typed answers and the votes for
 * the manager. GameManager passes in rounds, answers to judge, results and timer values, while
 * button presses go back through the reference that Init stores. A change of phase hides all the
 * panels before showing one, which also stops a voting routine in progress. The round title and
 * the voting routine run over time: the title's end checks the state again before showing the
 * fields, and the routine waits on a vote count kept in the view.
 */
#include "games/esmfamil/GameManagerView.h"
#include "engine/localization/Localization.h"
#include "engine/text/Unicode.h"
#include "engine/tween/Tweening.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "games/esmfamil/GameManager.h"
#include "matches/GameManagerBaseView.h"

namespace Games::Esmfamil {

namespace {

using Engine::L10n::Localization;

// A subject's title is a key into the localization table, not text to show. An empty key gives an
// empty title without a lookup.
std::string SubjectTitle(const std::string& key) {
    return key.empty() ? std::string() : Localization::GetString("Esmfamil_Subjects", key);
}

void Warn(const std::string& line) {
    Logger::Log::Warning(line);
}

// Names, answers, scores and the letter go through here as plain text, while localized text uses
// SetText.
void SetPlain(const Engine::Ref<Engine::Ui::Text>& ref, std::string text) {
    if (auto* t = ref.Get()) t->SetPlainText(std::move(text));
}

void SetActive(const Engine::Ref<Engine::SceneObject>& ref, bool value) {
    if (auto* o = ref.Get()) o->SetActive(value);
}

void SetSlider(const Engine::Ref<Engine::Ui::Slider>& ref, float value) {
    if (auto* s = ref.Get()) s->SetValue(value);
}

// Going from the last child to the first keeps the remaining indexes valid even if a destroyed
// child leaves the holder at once.
void DestroyChildren(Engine::SceneObject& holder) {
    for (int i = holder.ChildCount() - 1; i >= 0; --i)
        if (auto* child = holder.GetChild(i)) Engine::Destroy(*child);
}

} // namespace

// --- Field ---

namespace Models {

void Field::SetSubject(const Subject& subject) {
    // GetAnswer sends this id with the typed text, so the subject must be set before the answers
    // are read.
    _subjectId = subject.Id;
    if (auto* t = subjectTitle.Get()) t->SetText(SubjectTitle(subject.Title));
}

void Field::ClearField() {
    if (auto* input = inputField.Get()) input->SetText("");
}

std::string Field::GetInput() const {
    auto* input = inputField.Get();
    // Trimming makes a field that holds only spaces count as empty, and it keeps outer spaces out
    // of the answer.
    return input ? Engine::Text::Unicode::Trim(input->Text()) : std::string();
}

// An empty field gives no answer at all, so a player who filled two of the four fields sends two
// answers.
std::optional<Field::AnswerPacket> Field::GetAnswer() const {
    auto text = GetInput();
    if (text.empty()) return std::nullopt;
    return AnswerPacket(_subjectId, std::move(text));
}

void Field::SetInteraction(bool value) {
    if (auto* input = inputField.Get()) input->SetInteractable(value);
}

} // namespace Models

// --- UserRoundResultView ---

int UserRoundResultView::Setup(const GameManagerBase::UserInMatch& user, const std::array<Answer, 4>& answers) {
    SetPlain(usernameText, user.Info.Username);
    // Pairs each answer text with its score text, so that slot i shows answers[i]; the order of
    // the array decides the columns.
    const std::array<std::pair<Engine::Ref<Engine::Ui::Text>*, Engine::Ref<Engine::Ui::Text>*>, 4> slots = {
        std::pair{&field1Answer, &field1Score}, std::pair{&field2Answer, &field2Score},
        std::pair{&field3Answer, &field3Score}, std::pair{&field4Answer, &field4Score}};
    for (size_t i = 0; i < slots.size(); ++i) {
        SetPlain(*slots[i].first, answers[i].Value);
        SetPlain(*slots[i].second, std::to_string(answers[i].Score));
        // The sum builds up in a member, so a row is meant to be set up once; ShowRoundResults
        // creates new rows each time. Scores of 10, 5, 0 and 10 give 25.
        _totalScore += answers[i].Score;
    }
    if (auto* t = totalScore.Get())
        t->SetText(std::to_string(_totalScore) + " " + Localization::GetString("Shared", "SCORE"));
    return _totalScore;
}

// --- GameManagerView ---

void GameManagerView::Init(GameManager& controller) {
    _controller = Engine::Ref<GameManager>(controller);
    if (auto* btn = imDoneBtn.Get()) {
        btn->OnClick().AddListener(*this, [this] {
            if (auto* c = _controller.Get()) c->ImDone();
        });
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    }
    if (auto* btn = leaveGameBtn.Get()) {
        btn->OnClick().AddListener(*this, [this] {
            if (auto* c = _controller.Get()) c->LeaveGame();
        });
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
    }
    HideRoundNumber();
    ClearFields();
}

void GameManagerView::InitPlayers(int count) {
    if (_isPlayersInfoInit) return;
    // Set before the checks below, so a second call does nothing even when the holder or the
    // template was absent the first time.
    _isPlayersInfoInit = true;
    auto* holder = playersInfoHolder.Get();
    if (!holder || !playerInfoTemplate) return;
    // Clears whatever the scene placed under the holder, so that panel i belongs to player i.
    DestroyChildren(*holder);
    for (int i = 0; i < count; ++i) {
        auto& panel = Engine::Instantiate<InGamePlayerInfoView>(playerInfoTemplate, holder);
        panel.GameObject().SetName("player" + std::to_string(i));
        panel.SetAsWaiting();
        _playerInfoInstances.emplace_back(panel);
    }
}

void GameManagerView::SetUserInfo(const GameManagerBase::UserProfilePacket& user, Engine::Color color,
                                  int index) {
    // The index comes from the match's player list, which can be longer than the row of panels,
    // for example when the mode gave 0 players.
    if (index < 0 || index >= PlayerPanelCount()) {
        Warn("Esmfamil:: GameManagerView:: SetUserInfo:: no player panel " + std::to_string(index));
        return;
    }
    if (auto* panel = _playerInfoInstances[static_cast<size_t>(index)].Get()) panel->Setup(user, color);
}

void GameManagerView::ClearUserInfo(int index) {
    if (index < 0 || index >= PlayerPanelCount()) {
        Warn("Esmfamil:: GameManagerView:: ClearUserInfo:: no player panel " + std::to_string(index));
        return;
    }
    if (auto* panel = _playerInfoInstances[static_cast<size_t>(index)].Get()) panel->SetAsWaiting();
}

void GameManagerView::HideAllPanels() {
    // Every panel change passes through here, so leaving the voting for any reason also cancels
    // its routine. The title tween is not stopped; its completion checks the state itself.
    StopVotingPass();
    for (auto* panel : {&waitingPanel, &roundPanel, &votingPanel, &mainPanel, &resultsPanel})
        SetActive(*panel, false);
}

void GameManagerView::ShowWaitingPanel() {
    HideAllPanels();
    SetActive(waitingPanel, true);
}

void GameManagerView::StartNewRound(const Round& round, float roundNumberDuration) {
    HideAllPanels();
    ShowRoundNumber(round.RoundNumber);
    // The round is copied into the callback, because the packet it came from may be gone when the
    // title ends.
    _roundTitleTween = Engine::Tweening::Float(*this, 0, 1, roundNumberDuration).OnComplete([this, round] {
        HideRoundNumber();
        // a round that moved on while its title showed keeps the panel it has now
        auto* c = _controller.Get();
        // If voting began while the title of round 2 was up, the phase is no longer Main and the
        // voting panel stays. The number check does the same for a title left over from an earlier
        // round.
        if (c && (c->State().CurrentPhase() != Phase::Main || c->State().RoundNumber() != round.RoundNumber))
            return;
        ShowMain(round);
    });
}

void GameManagerView::ShowRoundNumber(int round) {
    static const std::array<const char*, 5> ORDINALS = {"FIRST_NUM", "SECOND_NUM", "THIRD_NUM", "FOURTH_NUM",
                                                        "FIFTH_NUM"};
    std::string text = Localization::GetString("ESMFAMIL_UI", "ROUND") + " ";
    // Round 1 takes entry 0 and round 5 takes entry 4; a number outside that range shows only the
    // word for round.
    if (round >= 1 && round <= 5) text += Localization::GetString("Shared", ORDINALS[static_cast<size_t>(round - 1)]);
    if (auto* t = roundText.Get()) t->SetText(text);
    SetActive(roundPanel, true);
}

void GameManagerView::HideRoundNumber() {
    SetActive(roundPanel, false);
}

void GameManagerView::ShowMain(const Round& round) {
    HideAllPanels();
    SetActive(mainPanel, true);
    SetPlain(letterText, round.Letter);
    const auto subjects = round.GetSortedSubjects();
    auto fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Subjects and fields are matched by position in sorted order, and the check keeps a short
        // subject list from being read past its end.
        if (i < subjects.size()) fields[i]->SetSubject(subjects[i]);
        // Without this, text left from the previous round would be sent as an answer to the new
        // subject.
        fields[i]->ClearField();
    }
    // The answers may have been collected while the title showed.
    auto* c = _controller.Get();
    SetFieldsInteraction(!c || c->State().FieldsEditable());
}

void GameManagerView::SetFieldsInteraction(bool value) {
    for (auto* f : Fields())
        f->SetInteraction(value);
}

void GameManagerView::ClearFields() {
    for (auto* f : Fields())
        f->ClearField();
}

// Used twice by the manager: to enable the button on each update, and again when it is pressed.
bool GameManagerView::IsAllFieldsHaveSomethinInit() const {
    for (const auto* f : Fields())
        if (f->IsFieldEmpty()) return false;
    return true;
}

std::vector<GameManagerView::AnswerPacket> GameManagerView::GetAnswers() const {
    std::vector<AnswerPacket> answers;
    for (const auto* f : Fields())
        if (auto answer = f->GetAnswer()) answers.push_back(std::move(*answer));
    return answers;
}

void GameManagerView::ShowVotingPanel(std::vector<Answer> answers) {
    // Must come before the answers are replaced, because a pass that is still running reads them
    // by index.
    HideAllPanels();
    SetActive(votingPanel, true);
    _votingAnswers = std::move(answers);
    _votesGiven = 0;
    ++_votingPassId;
    _votingPass = StartRoutine(VotingPass());
}

void GameManagerView::StopVotingPass() {
    if (_votingPass) StopRoutine(_votingPass);
    _votingPass = {};
    ++_votingPassId; // a press bound by the stopped pass votes no more
}

// The index must be within _votingAnswers. Both buttons are bound again for each answer, since
// their listeners capture that index.
void GameManagerView::ShowVote(size_t index) {
    const Answer& answer = _votingAnswers[index];
    if (auto* t = voteSubject.Get()) t->SetText(SubjectTitle(answer.Subject.Title));
    SetPlain(voteAnswer, answer.Value);
    for (auto* ref : {&acceptBtn, &rejectBtn}) {
        auto* btn = ref->Get();
        if (!btn) continue;
        const bool isAccept = ref == &acceptBtn;
        btn->SetInteractable(true);
        // Drops the listeners of the previous answer along with the click sound, which is why the
        // sound is added again below.
        btn->OnClick().RemoveAllListeners();
        btn->OnClick().AddListener(*this, [] { AudioManager::Click(); });
        // one vote per answer, however often the button is pressed before the next one shows
        btn->OnClick().AddListener(*this, [this, index, pass = _votingPassId, isAccept] {
            // For answer 0 the first press finds a count of 0 and raises it to 1; a second press
            // finds 1 and returns. The pass check comes with it because a new pass resets the
            // count to 0, which would match an old listener for answer 0.
            if (pass != _votingPassId || _votesGiven != static_cast<int>(index)) return;
            ++_votesGiven;
            if (auto* c = _controller.Get()) c->Vote(_votingAnswers[index].Id, isAccept);
        });
    }
}

// Nothing of the routine's own outlives a wait but the index: the answers and the count live on the view.
Engine::Routine GameManagerView::VotingPass() {
    for (size_t i = 0; i < _votingAnswers.size(); ++i) {
        ShowVote(i);
        // The count passes i only when answer i has been voted on: with three answers, the wait at
        // index 1 ends when the count reaches 2.
        co_await Engine::WaitUntil{[this, i] { return _votesGiven > static_cast<int>(i); }};
    }
    // Reached at once when there are no answers for this player. The panel then stays up with its
    // buttons off until another phase replaces it.
    if (auto* t = voteSubject.Get()) t->SetText("...");
    if (auto* t = voteAnswer.Get()) t->SetText(Localization::GetString("ESMFAMIL_UI", "WAITING_FOR_OTHERS"));
    for (auto* ref : {&acceptBtn, &rejectBtn})
        if (auto* btn = ref->Get()) {
            btn->OnClick().RemoveAllListeners();
            btn->SetInteractable(false);
        }
    // Emptying the handle keeps StopVotingPass from stopping a routine that has already finished.
    _votingPass = {};
}

void GameManagerView::ShowRoundResults(const std::vector<UserRef>& users, const Round& round) {
    HideAllPanels();
    // The headers and the answers in each row are matched only by position, so both must come from
    // the same round in the same sorted order.
    const auto subjects = round.GetSortedSubjects();
    const std::array<Engine::Ref<Engine::Ui::Text>*, 4> headers = {&subject1Text, &subject2Text, &subject3Text,
                                                                   &subject4Text};
    for (size_t i = 0; i < headers.size(); ++i)
        if (auto* t = headers[i]->Get()) t->SetText(i < subjects.size() ? SubjectTitle(subjects[i].Title) : "");
    if (auto* holder = userRoundResultHolder.Get()) {
        DestroyChildren(*holder);
        for (const auto& user : users) {
            const bool local = user->IsMe();
            const auto& rowTemplate = local ? localPlayerRoundResult : opponentPlayerRoundResult;
            // A missing template leaves out only the rows that need it; the other players are
            // still shown.
            if (!rowTemplate) continue;
            auto& row = Engine::Instantiate<UserRoundResultView>(rowTemplate, holder);
            // The returned round total is not needed here, because the player panels show the
            // running score instead.
            row.Setup(*user, round.GetSortedUserAnswers(user->Id));
        }
    }
    SetActive(resultsPanel, true);
    UpdateUsersScore(users);
}

void GameManagerView::UpdateUsersScore(const std::vector<UserRef>& users) {
    for (const auto& ref : _playerInfoInstances) {
        auto* panel = ref.Get();
        if (!panel) continue;
        // Matching by id and not by index means that a panel whose id belongs to no listed user
        // keeps what it shows.
        for (const auto& user : users)
            if (user->Id == panel->UserId()) panel->SetScore(user->Score);
    }
}

// Shares its signature with the voting and results setters, since the manager's StartTimer takes
// any of them as a member pointer. The value is the share of time left, from 1 to 0.
void GameManagerView::SetMainTimerValue(float value) {
    SetSlider(timerSlider, value);
}

void GameManagerView::SetVotingTimerValue(float value) {
    SetSlider(voteTimeSlider, value);
}

void GameManagerView::SetResultsTimerValue(float value) {
    SetSlider(nextRoundTimerSlider, value);
}

void GameManagerView::SetImDoneInteraction(bool value) {
    if (auto* btn = imDoneBtn.Get()) btn->SetInteractable(value);
}

} // namespace Games::Esmfamil
