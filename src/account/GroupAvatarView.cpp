/*
 * Picks a group's picture from the catalogue and puts its sprite on the image. Both Setup
 * overloads end in Show; Start falls back to the default item when neither has run.
 */
#include "account/GroupAvatarView.h"
#include "engine/ui/Image.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"

namespace {
std::shared_ptr<const AvatarsSO> Catalogue() {
    if (DataHolder::HasInstance())
        if (auto so = DataHolder::Instance().GroupAvatarSO()) return so;
    Logger::Log::Warning("GroupAvatarView:: no group avatar catalogue is loaded");
    return nullptr;
}
} // namespace

void GroupAvatarView::Setup(AvatarItemRef avatarItem) {
    isSetupped = true;
    // A null item is replaced by the default; without a catalogue it stays null and Show sets an
    // empty sprite name.
    if (!avatarItem)
        if (auto so = Catalogue()) avatarItem = so->GetDefaultAvatar();
    CurrentAvatar = std::move(avatarItem);
    Show();
}

void GroupAvatarView::Setup(const AvatarsSO::AssetPacket& avatarPacket) {
    // Set before the lookup, so Start stays out even when no catalogue was found.
    isSetupped = true;
    auto so = Catalogue();
    if (!so) return;
    CurrentAvatar = so->GetAvatar(avatarPacket.ClientKey);
    Show();
}

void GroupAvatarView::Start() {
    if (isSetupped) return;
    if (auto so = Catalogue()) Setup(so->GetDefaultAvatar());
}

void GroupAvatarView::Show() {
    if (auto* image = avatar.Get()) image->SetSprite(CurrentAvatar ? CurrentAvatar->Sprite : std::string());
}
