#include "foundation/Init.h"
#include "foundation/SaveManager.h"

void Init::Start() {
    StartRoutine(StartUp());
}

Engine::Routine Init::StartUp() {
    co_await Engine::WaitSeconds{0.5};
    SaveManager::Set<bool>("move_to_games_list", false);
    SaveManager::Remove("last_chat_user");
    SaveManager::Remove("last_chat_group");
}
