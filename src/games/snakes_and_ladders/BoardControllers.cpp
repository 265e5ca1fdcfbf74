/*
 * Seats pawns in the slots of squares and blocks, and animates how they get there. A move takes
 * the pawn out of its old block with RemoveNut and gives it to the new one with AssignNut, which
 * either starts a walk or seats it at once. A walking pawn belongs to no slot until it arrives,
 * and the GameManager is told of the start and end of each placement so that others can wait for
 * it. Ladders and snakes use the same two calls, without a walk.
 */
#include "games/snakes_and_ladders/BoardControllers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "engine/tween/Tweening.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"
#include "foundation/SaveManager.h"
#include "games/snakes_and_ladders/GameManager.h"

namespace Games::SnakeAndLadder {

namespace {

// Null when the object has no RectTransform; the callers then leave its position alone.
Engine::RectTransform* RectOf(Engine::SceneObject& o) {
    return dynamic_cast<Engine::RectTransform*>(&o.GetTransform());
}

using Logger::Log::Warning;

} // namespace

// --- slots ---

void NutPosController::AssignNut(NutController* nut) {
    // An occupied slot refuses the pawn without a word, so callers pick from FreeNutPoses first.
    if (!nut || _isOccupied) return;
    _currentNut = Engine::Ref<NutController>(*nut);
    nut->GameObject().SetParent(&GameObject());
    nut->ZeroPosition();
    _isOccupied = true;
}

NutController* NutPosController::RemoveCurrentNut() {
    // Read before the reference is cleared, so that the caller still gets the pawn; null if the
    // slot was empty.
    auto* nut = _currentNut.Get();
    _currentNut = {};
    _isOccupied = false;
    return nut;
}

void NutPosController::SetPosition(float x, float y) {
    if (auto* rect = RectOf(GameObject())) Engine::Tweening::AnchorPos(*rect, Engine::Vector2{x, y}, 0.3f);
}

// --- squares and blocks ---

GameManager* BlockController::Manager() {
    // Looked up in the scene on first use and kept; a reference that has gone empty leads to a new
    // search.
    if (!_manager.Get())
        if (auto* m = Engine::Scenes::FindFirst<GameManager>()) _manager = Engine::Ref<GameManager>(*m);
    return _manager.Get();
}

std::vector<NutPosController*> BlockController::FreeNutPoses() const {
    std::vector<NutPosController*> free;
    for (const auto& ref : nutPoses)
        if (auto* slot = ref.Get(); slot && !slot->IsOccupied()) free.push_back(slot);
    return free;
}

// Returns a separate list, so a caller can go through it while it takes the same pawns out of
// their slots.
std::vector<NutController*> BlockController::GetAllNutzInside() const {
    std::vector<NutController*> nuts;
    for (const auto& ref : nutPoses)
        if (auto* slot = ref.Get(); slot && slot->IsOccupied())
            if (auto* nut = slot->CurrentNut()) nuts.push_back(nut);
    return nuts;
}

bool BlockController::IsContainNut(const NutController& nut) const {
    for (const auto& ref : nutPoses)
        if (auto* slot = ref.Get(); slot && slot->IsContainNut(nut)) return true;
    return false;
}

// Sets the pawn's index together with its slot, so until a walk ends the pawn still shows the
// number it left.
void BlockController::Seat(NutController& nut, NutPosController& slot) {
    slot.AssignNut(&nut);
    nut.SetIndex(_index);
}

void BlockController::AssignNut(NutController& nut, MoveType moveType) {
    const auto free = FreeNutPoses();
    if (free.empty()) {
        Warning("SnakeAndLadder:: BlockController:: AssignNut:: square " + std::to_string(_index) +
             " has no free slot");
        return;
    }
    auto* manager = Manager();
    // Each StartMovingNut needs its DoneMovingNut, or the flows that poll IsMovingNut keep
    // waiting. The return above comes before the count is raised and so owes none.
    if (manager) manager->StartMovingNut();
    // The start block (-2) and the waiting block (-1) fail the first test, so even a Normal move
    // seats the pawn there at once.
    if (_index >= 0 && moveType == MoveType::Normal) {
        // The callback runs when the walk is over, so it holds references it can test instead of
        // bare pointers.
        Engine::Ref<BlockController> self(*this);
        Engine::Ref<NutController> walker(nut);
        Engine::Ref<GameManager> owner = _manager;
        nut.MoveToBlock(*this, [self, walker, owner] {
            auto* block = self.Get();
            auto* pawn = walker.Get();
            if (block && pawn) {
                // the first slot free on arrival: another pawn may have taken the one free at the start
                const auto nowFree = block->FreeNutPoses();
                if (nowFree.empty()) {
                    Warning("SnakeAndLadder:: BlockController:: AssignNut:: square " +
                         std::to_string(block->Index()) + " filled up during the walk; the pawn is not seated");
                } else {
                    block->Seat(*pawn, *nowFree.front());
                    block->UpdateFormation();
                }
            }
            // Reported outside the test above, so a pawn that found no slot does not leave the
            // manager waiting.
            if (auto* m = owner.Get()) m->DoneMovingNut();
        });
        // The walker has no slot yet; this lays out the pawns already here, and the callback does
        // it again with the newcomer.
        UpdateFormation();
        return;
    }
    Seat(nut, *free.front());
    if (manager) manager->DoneMovingNut();
    UpdateFormation();
}

void BlockController::RemoveNut(NutController& nut) {
    for (const auto& ref : nutPoses)
        if (auto* slot = ref.Get(); slot && slot->IsContainNut(nut)) {
            slot->RemoveCurrentNut();
            UpdateFormation();
            return;
        }
}

// Poses go to the occupied slots in slot order: with slots 0 and 2 taken, the formation for 2
// pawns gives its first pose to slot 0 and its second to slot 2. An empty square needs no
// formation and gives no warning.
void BlockController::UpdateFormation() {
    std::vector<NutPosController*> occupied;
    for (const auto& ref : nutPoses)
        if (auto* slot = ref.Get(); slot && slot->IsOccupied()) occupied.push_back(slot);
    if (occupied.empty()) return;
    for (const auto& f : formations) {
        if (f.PieceCount != static_cast<int>(occupied.size())) continue;
        for (size_t i = 0; i < occupied.size() && i < f.PiecePoses.size(); ++i)
            occupied[i]->SetPosition(f.PiecePoses[i].x, f.PiecePoses[i].y);
        return;
    }
    Warning("SnakeAndLadder:: BlockController:: UpdateFormation:: no formation for " +
         std::to_string(occupied.size()) + " pawns on square " + std::to_string(_index));
}

// --- pawns ---

void NutController::Setup(const std::string& userId) {
    if (auto* m = Engine::Scenes::FindFirst<GameManager>()) _manager = Engine::Ref<GameManager>(*m);
    _userId = userId;
    // Sets the same index again to fill in the text, which would otherwise wait for the first
    // seating.
    SetIndex(_index);
}

void NutController::SetIndex(int n) {
    _index = n;
    auto* text = indexText.Get();
    if (!text) return;
    if (SnakeLadderBoard::IsSquare(n))
        text->SetText(std::to_string(n));
    else
        text->SetText(Engine::L10n::Localization::GetString(
            "SharedGame_UI", n == SnakeLadderBoard::WAITING_BLOCK ? "PAWN_WAITING" : "PAWN_ON_START"));
}

void NutController::ZeroPosition() {
    if (auto* rect = RectOf(GameObject())) Engine::Tweening::AnchorPos(*rect, Engine::Vector2{0, 0}, 0.2f);
}

bool NutController::IsMe() const {
    // A pawn without a user id is nobody's, even when the saved id is empty too.
    return !_userId.empty() && SaveManager::Get<std::string>("user_id") == _userId;
}

void NutController::MoveToBlock(BlockController& targetBlock, std::function<void()> onReachDestination) {
    std::vector<Engine::Ref<BlockController>> path;
    if (auto* m = _manager.Get()) {
        // A pawn that is not on a square yet starts its count at 0, so its path begins with square
        // 1.
        const int from = SnakeLadderBoard::IsSquare(_index) ? _index : 0;
        // Takes the squares after the present one up to the target: from 14 to 18 the path is 15,
        // 16, 17, 18, which takes 4 x 0.2 = 0.8 s. A target that is not ahead gives an empty path,
        // and the callback runs without a step.
        for (const auto& ref : m->Blocks())
            if (auto* square = ref.Get(); square && square->Index() > from && square->Index() <= targetBlock.Index())
                path.push_back(ref);
    }
    StartRoutine(WalkRoutine(std::move(path), std::move(onReachDestination)));
}

// The path and the callback are taken by value, because the routine goes on after MoveToBlock has
// returned.
Engine::Routine NutController::WalkRoutine(std::vector<Engine::Ref<BlockController>> path,
                                           std::function<void()> done) {
    for (const auto& ref : path) {
        if (auto* square = ref.Get()) {
            GameObject().SetParent(&square->GameObject());
            ZeroPosition();
        }
        // As long as the glide in ZeroPosition, so one step has ended when the next begins.
        co_await Engine::WaitSeconds{_MOVE_DURATION};
        if (AudioManager::HasInstance()) AudioManager::Instance().PlayTokenTaghTaghSFX();
    }
    if (done) done();
}

// --- snakes and ladders ---

void LadderController::CheckForAction() {
    auto* from = startPos.Get();
    auto* to = endPos.Get();
    if (!from || !to) return;
    for (auto* nut : from->GetAllNutzInside()) {
        // Removed first, because a pawn may sit in one slot at a time; the lookups by block return
        // the first one that holds it.
        from->RemoveNut(*nut);
        to->AssignNut(*nut, MoveType::ClimbingLadder);
    }
}

void SnakeController::CheckForAction() {
    auto* from = mouthBlock.Get();
    auto* to = tailBlock.Get();
    if (!from || !to) return;
    // Works as the ladder does: a move type other than Normal seats the pawn on the tail without
    // walking the squares between.
    for (auto* nut : from->GetAllNutzInside()) {
        from->RemoveNut(*nut);
        to->AssignNut(*nut, MoveType::SlidingDownSnake);
    }
}

} // namespace Games::SnakeAndLadder
