/*
 * Fills the end-of-match panels from the match end packet. Each Setup first calls SetupLocal,
 * which finds the local player's row, shows the outcome and prizes, hooks up the leave button and
 * hands back the remaining rows. Setup then writes those rows into the opponent slots by index.
 * The colour methods repaint titles afterwards, and the four-player view keeps its opponent rows
 * so that it can find a slot by user id.
 */
#include "matches/ResultsViews.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/AudioManager.h"
#include "matches/GameManagerBase.h"

#include <algorithm>

using Engine::L10n::Localization;
using Game::Network::Rest::Services::Games::ResultType;

namespace {
// Gives gains an explicit sign: 50 becomes "+50", 0 stays "0", and -20 stays "-20" because
// to_string already writes the minus.
std::string Prize(int32_t amount) {
    std::string text = std::to_string(amount);
    if (amount > 0) text.insert(text.begin(), '+');
    return text;
}
// This and the next two helpers skip an empty reference, so a panel may leave out any of these
// texts or objects.
void SetColor(const Engine::Ref<Engine::Ui::Text>& text, Engine::Color color) {
    if (text) text->SetColor(color);
}
void SetTextOf(const Engine::Ref<Engine::Ui::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}
void Show(const Engine::Ref<Engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
} // namespace

bool ResultsViewBase::SetupLocal(const MatchEndPacket& packet, GameManagerBase& controller,
                                 std::vector<MatchEndPacket::PlayerResult>& opponents) {
    auto local = std::find_if(packet.Players.begin(), packet.Players.end(),
                              [](const MatchEndPacket::PlayerResult& r) { return r.IsMe(); });
    // Returning before the clear leaves the caller's vector as well as the panel untouched.
    if (local == packet.Players.end()) return false;
    opponents.clear();
    // Compares positions rather than asking IsMe again, so exactly one row is left out. The others
    // keep their packet order, which decides the slot each opponent gets.
    for (auto it = packet.Players.begin(); it != packet.Players.end(); ++it)
        if (it != local) opponents.push_back(*it);

    SetColor(playerScoreTitleText, controller.GetLocalPlayerColor());
    SetTextOf(playerScoreText, std::to_string(local->Score));
    SetTextOf(coinPrizeText, Prize(local->Coins));
    SetTextOf(xpPrizeText, Prize(local->XP));

    // Everything is hidden first, so a panel that is filled again cannot show two outcomes at
    // once. The switch then turns on one result object, and the confetti for a win only.
    Show(winResultObj, false);
    Show(loseResultObj, false);
    Show(drawResultObj, false);
    Show(confettiParticle, false);
    switch (local->ResultType) {
    case ResultType::Win:
        Show(confettiParticle, true);
        Show(winResultObj, true);
        SetTextOf(resultText, Localization::GetString("SharedGame_UI", "YOU_WON"));
        break;
    case ResultType::Lose:
        Show(loseResultObj, true);
        SetTextOf(resultText, Localization::GetString("SharedGame_UI", "YOU_LOST"));
        break;
    case ResultType::Draw:
        Show(drawResultObj, true);
        SetTextOf(resultText, Localization::GetString("SharedGame_UI", "MATCH_TIED"));
        break;
    }

    if (returnToMenuBtn) {
        // The listeners hold references instead of raw pointers, since the manager or the button
        // may be gone by the time of a click; Get then gives null and the listener does nothing.
        Engine::Ref<GameManagerBase> manager(controller);
        Engine::Ref<Engine::Ui::Button> button = returnToMenuBtn;
        auto& onClick = returnToMenuBtn->OnClick();
        onClick.AddListener(*this, [manager] {
            if (auto* m = manager.Get()) m->LeaveGame();
        });
        onClick.AddListener(*this, [] { AudioManager::Click(); });
        // Disabling the button after a click keeps further clicks from calling LeaveGame again.
        onClick.AddListener(*this, [button] {
            if (auto* b = button.Get()) b->SetInteractable(false);
        });
    }
    return true;
}

// Only the first remaining row is used, with opponent colour 0. If there is none, the local part
// stays filled and the opponent texts keep what they had.
void TwoPlayerResultsView::Setup(const MatchEndPacket& packet, GameManagerBase& controller) {
    std::vector<MatchEndPacket::PlayerResult> opponents;
    if (!SetupLocal(packet, controller, opponents)) return;
    if (opponents.empty()) return;
    SetColor(opponentScoreTitleText, controller.GetOpponentPlayerColor(0));
    SetTextOf(opponentScoreText, std::to_string(opponents.front().Score));
}

// Replaces the colour that SetupLocal took from the controller, so it has to come after Setup; a
// later Setup paints over it.
void TwoPlayerResultsView::SetPlayerColor(Engine::Color color) {
    SetColor(playerScoreTitleText, color);
}

// The same order holds here: Setup sets this colour too whenever the packet has an opponent.
void TwoPlayerResultsView::SetOpponentColor(Engine::Color color) {
    SetColor(opponentScoreTitleText, color);
}

void FourPlayerResultsView::Setup(const MatchEndPacket& packet, GameManagerBase& controller) {
    std::vector<MatchEndPacket::PlayerResult> opponents;
    if (!SetupLocal(packet, controller, opponents)) return;
    // Kept beyond this call because OverrideOpponentPlayerColor looks up slots in it.
    _opponentsData = opponents;
    // The manager found in the scene supplies the user names, while the colours come from the
    // controller passed in.
    _baseGameManager = Engine::Scenes::FindFirst<GameManagerBase>();
    const Engine::Ref<Engine::Ui::Text> titles[] = {opponent1ScoreTitleText, opponent2ScoreTitleText,
                                                    opponent3ScoreTitleText};
    const Engine::Ref<Engine::Ui::Text> scores[] = {opponent1ScoreText, opponent2ScoreText,
                                                    opponent3ScoreText};
    // Stops at three slots or at the last opponent, whichever comes first. With two opponents, k
    // takes 0 and 1 and the third slot's texts are not touched.
    for (size_t k = 0; k < 3 && k < _opponentsData.size(); ++k) {
        const auto& row = _opponentsData[k];
        SetColor(titles[k], controller.GetOpponentPlayerColor(static_cast<int>(k)));
        std::optional<std::string> name;
        if (auto* manager = _baseGameManager.Get()) name = manager->GetUsernameById(row.UserId);
        // An unknown user, or no manager in the scene, gives an empty title rather than leaving
        // the old one.
        if (titles[k]) titles[k]->SetPlainText(name.value_or(""));
        SetTextOf(scores[k], std::to_string(row.Score));
    }
}

void FourPlayerResultsView::OverrideMyPlayerColor(Engine::Color color) {
    SetColor(playerScoreTitleText, color);
}

// Finds the slot through the rows saved by Setup: if the id is in row 1, the second opponent's
// title is painted. Before Setup, or for an id that is not in the rows, nothing changes.
void FourPlayerResultsView::OverrideOpponentPlayerColor(const std::string& userId, Engine::Color color) {
    const Engine::Ref<Engine::Ui::Text> titles[] = {opponent1ScoreTitleText, opponent2ScoreTitleText,
                                                    opponent3ScoreTitleText};
    for (size_t k = 0; k < 3 && k < _opponentsData.size(); ++k)
        if (_opponentsData[k].UserId == userId) {
            SetColor(titles[k], color);
            return;
        }
}
