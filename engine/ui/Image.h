#pragma once
#include "engine/ui/Graphic.h"

#include <string>

namespace Engine::Ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };

// A sprite, found by name, tinted by the colour.
class Image : public Graphic {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string name) { SetAndMark(_sprite, std::move(name), [this] { MarkContent(); }); }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { SetAndMark(_type, type, &ScreenChanges::Drawing); }
    // 0-1; values outside are clamped.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m) { SetAndMark(_pixelsPerUnitMultiplier, m, &ScreenChanges::Drawing); }
    bool IsPreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { SetAndMark(_preserveAspect, preserve, &ScreenChanges::Drawing); }
    // A picture that carries meaning (an avatar, a frame, a mark, a die face): the text presenters show its
    // sprite, so that a person or a script reading the screen can tell what it is.
    bool IsNamedOnScreen() const { return _namedOnScreen; }
    void SetNamedOnScreen(bool named) { SetAndMark(_namedOnScreen, named, [this] { MarkContent(); }); }

private:
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1;
    float _pixelsPerUnitMultiplier = 1;
    bool _preserveAspect = false;
    bool _namedOnScreen = false;
};

} // namespace Engine::Ui
