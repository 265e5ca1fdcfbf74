#pragma once
#include "engine/core/SceneObject.h"

class DataHolder;

namespace Builders {

// The templates of the account area: the profile popup, the user-name and bio editors, the avatar and
// frame pickers with their cells, and the avatar-or-frame chooser.
void RegisterAccountTemplates();

// The account's persistent managers of the first scene (coin mirror, VIP cache, the two pickers), and the
// avatar catalogues of the data holder.
void BuildAccountManagers(DataHolder& dataHolder);

// A profile view (the menu's panel, or the popup when asPopup) on root.
void BuildPlayerProfileView(Engine::SceneObject& root, bool asPopup);

// An avatar with its frame on a new object.
Engine::SceneObject& BuildAvatarView(Engine::SceneObject* parent, const std::string& name);

// A level with its progress bar and "xp/next" on a new object.
Engine::SceneObject& BuildExpLevelView(Engine::SceneObject* parent, const std::string& name);

// A level number on a new object (its text is the child "levelText").
Engine::SceneObject& BuildLevelText(Engine::SceneObject* parent, const std::string& name);

} // namespace Builders
