#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <optional>
#include <string>

// A row of a chat panel, findable by the id of the message it shows.
class IChatMessage {
public:
    virtual ~IChatMessage() = default;
    // The id of the message the row shows; none for a row without one (an in-match bubble).
    virtual std::optional<std::string> Id() const = 0;
    // The row's own object; destroying it removes the row from the screen.
    virtual Engine::Ref<Engine::SceneObject> ViewObject() const = 0;
};
