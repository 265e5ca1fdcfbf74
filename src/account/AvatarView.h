#pragma once
#include "account/AvatarsSO.h"
#include "account/IAvatarView.h"

namespace Engine::Ui {
class Image;
}

// A player's picture: the avatar with its frame around it.
class AvatarView : public IAvatarView {
public:
    Engine::Ref<Engine::Ui::Image> avatar;
    Engine::Ref<Engine::Ui::Image> cover;
    bool isSetupped = false;
    AvatarItemRef CurrentAvatar;
    AvatarCoverItemRef CurrentCover;

    // Local items (a missing one shows the player catalogue's default).
    void Setup(AvatarItemRef avatarItem, AvatarCoverItemRef coverItem);
    // Server data: the two keys looked up in the player catalogue (default and error line for an unknown
    // key).
    void Setup(const AvatarsSO::AssetPacket& avatarPacket,
               const AvatarsSO::AssetPacket& coverPacket) override;
    // The catalogue's defaults, unless a Setup came first.
    void Start() override;

private:
    void Show();
};
