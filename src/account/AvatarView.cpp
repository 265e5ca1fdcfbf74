/*
 * Fills the avatar and frame images of a widget from catalogue items. Both Setup forms settle the
 * two current items and then call Show, which is the one place that writes to the images. The
 * isSetupped flag keeps a later Start from replacing chosen items with the defaults.
 */
#include "account/AvatarView.h"
#include "engine/ui/Image.h"
#include "foundation/DataHolder.h"
#include "foundation/Log.h"

namespace {
std::shared_ptr<const AvatarsSO> Catalogue() {
    if (DataHolder::HasInstance())
        if (auto so = DataHolder::Instance().AvatarSO()) return so;
    Logger::Log::Warning("AvatarView:: no avatar catalogue is loaded");
    return nullptr;
}
} // namespace

void AvatarView::Setup(AvatarItemRef avatarItem, AvatarCoverItemRef coverItem) {
    isSetupped = true;
    // The catalogue is fetched only when an item is missing, so two given items need no catalogue
    // and log no warning.
    if (!avatarItem || !coverItem)
        if (auto so = Catalogue()) {
            if (!avatarItem) avatarItem = so->GetDefaultAvatar();
            if (!coverItem) coverItem = so->GetDefaultAvatarCover();
        }
    CurrentAvatar = std::move(avatarItem);
    CurrentCover = std::move(coverItem);
    Show();
}

void AvatarView::Setup(const AvatarsSO::AssetPacket& avatarPacket,
                       const AvatarsSO::AssetPacket& coverPacket) {
    isSetupped = true;
    auto so = Catalogue();
    if (!so) return;
    CurrentAvatar = so->GetAvatar(avatarPacket.ClientKey);
    CurrentCover = so->GetAvatarCover(coverPacket.ClientKey);
    Show();
}

void AvatarView::Start() {
    if (isSetupped) return;
    if (auto so = Catalogue()) Setup(so->GetDefaultAvatar(), so->GetDefaultAvatarCover());
}

void AvatarView::Show() {
    // A null item clears the sprite name instead of being dereferenced.
    if (auto* image = avatar.Get()) image->SetSprite(CurrentAvatar ? CurrentAvatar->Sprite : std::string());
    if (auto* image = cover.Get()) image->SetSprite(CurrentCover ? CurrentCover->Sprite : std::string());
}
