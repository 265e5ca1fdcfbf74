/*
 * Declares a widget that draws one catalogue item, given directly or by its client key.
 */
#pragma once
#include "account/AvatarsSO.h"
#include "engine/core/Behaviour.h"

namespace Engine::Ui {
class Image;
}

// A group's picture, from the group catalogue.
class GroupAvatarView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Image> avatar;
    // Once true, Start no longer applies the default picture.
    bool isSetupped = false;
    AvatarItemRef CurrentAvatar;

    void Setup(AvatarItemRef avatarItem);
    void Setup(const AvatarsSO::AssetPacket& avatarPacket);
    void Start() override;

private:
    void Show();
};
