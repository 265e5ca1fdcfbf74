#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiInput.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine::Testing {

class TestEngine;

// A UI action or read that could not be done: the target is missing, ambiguous, or not clickable.
class UiDriverError : public std::runtime_error {
public:
    explicit UiDriverError(const std::string& what) : std::runtime_error(what) {}
};

// Drives the UI the way a person would, for tests. A target is a path from a root of the active scene or of
// the persistent objects ("Menu/Profile/EditButton"), a trailing part of the path of one visible object
// ("EditButton"), or the label of one visible button; see Ui::UiTree::Resolve.
//
// Each action is queued through Ui::UiInput and then one frame runs; an action that was refused throws
// UiDriverError with the reason and the screen (TryClick returns false instead).
class UiDriver {
public:
    explicit UiDriver(TestEngine& engine);

    // The object, or a dead Ref when nothing (or more than one object) matches.
    Ref<SceneObject> Find(std::string_view target) const;
    // The object; throws UiDriverError when nothing or more than one object matches.
    Ref<SceneObject> Get(std::string_view target) const;

    void Click(std::string_view target);
    void Click(const Ref<SceneObject>& target);
    bool TryClick(std::string_view target);
    void ClickEmpty();
    void Type(std::string_view field, std::string text);
    void Paste(std::string_view field, std::string text);
    void Submit(std::string_view field);
    void Select(std::string_view target);
    void SetToggle(std::string_view toggle, bool on);
    void SetSlider(std::string_view slider, float value);
    // The back key, then a frame.
    void PressBack();

    // The shown text of the Text on the target (or of the first shown Text below it), or the value of its
    // input field.
    std::string TextOf(std::string_view target) const;
    // Found, active, and under no canvas group at alpha 0.
    bool IsShown(std::string_view target) const;
    bool IsInteractable(std::string_view target) const;
    std::string ActiveScene() const;
    std::string Dump() const;

private:
    // Runs the frame that processes the action; the error when it was refused, else empty.
    std::string Perform(const Ui::UiAction& action);
    void Expect(const Ui::UiAction& action, const std::string& what);
    TestEngine& _engine;
};

} // namespace Engine::Testing
