#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "social/ChatModels.h"
#include "social/IChatMessage.h"

#include <optional>
#include <string>

// A one-line group event ("joined", "left", "kicked", "invited") with the user it is about.
class SystemMessageView : public Engine::Behaviour, public IChatMessage {
public:
    // Editor field.
    Engine::Ref<Engine::Ui::Text> text;

    void Setup(const Game::Network::Rest::Services::Chat::Models::ChatMessagePacket& packet);

    std::optional<std::string> Id() const override { return _id; }
    Engine::Ref<Engine::SceneObject> ViewObject() const override {
        return Engine::Ref<Engine::SceneObject>(GameObject());
    }

private:
    std::optional<std::string> _id;
};
