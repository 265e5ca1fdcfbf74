#include "social/GroupsController.h"
#include "foundation/SaveManager.h"

namespace {
constexpr const char* LAST_CHAT_GROUP_KEY = "last_chat_group";
}

void GroupsController::Start() {
    if (!SaveManager::HasKey(LAST_CHAT_GROUP_KEY)) return;
    CurrentGroup.Id = SaveManager::Get<std::string>(LAST_CHAT_GROUP_KEY);
    SaveManager::Remove(LAST_CHAT_GROUP_KEY);
    SaveManager::Save();
}
