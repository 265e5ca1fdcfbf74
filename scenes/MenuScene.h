#pragma once
#include "engine/core/SceneObject.h"

namespace Builders {

void RegisterMenuScene();

// Parts of the menu, each built into its own panel of the menu's tab bar (one file each).
// The menu's root holds a "tabs" object with these panels: "gamesTab", "profileTab", "socialTab", "shopTab".
void BuildMenuGames(Engine::SceneObject& gamesTab);
void BuildMenuAccount(Engine::SceneObject& menuRoot, Engine::SceneObject& profileTab);
void BuildMenuOptions(Engine::SceneObject& menuRoot);
void BuildMenuSocial(Engine::SceneObject& socialTab);
void BuildMenuShop(Engine::SceneObject& shopTab);
void RegisterShopTemplates();

} // namespace Builders
