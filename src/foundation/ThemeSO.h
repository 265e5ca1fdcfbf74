#pragma once
#include "engine/core/Color.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace Game::Theme {

enum class ThemeFontEnum { One = 0, Two = 1, Three = 2, Four = 3, Five = 4, Six = 5 };
enum class ThemeUIEnum { One = 0, Two = 1, Three = 2, Four = 3, Five = 4, Six = 5 };

struct FontSetting {
    Engine::Color Font1Color, Font2Color, Font3Color, Font4Color, Font5Color, Font6Color;
};

struct UISetting {
    Engine::Color Panel1Color, Panel2Color, Panel3Color, Panel4Color, Panel5Color, Panel6Color;
};

// A theme: six text colours, six panel colours and an icon. Delivered as a remote asset, a JSON file:
//
//   {
//     "id": "classic",                 the identity that is saved
//     "themeName": "THEME_CLASSIC",    key of the name in the string table "Config"
//     "icon": "theme_classic",         a sprite of sprites.json
//     "fontSetting": {"Font1Color": "#FFFFFF", ..., "Font6Color": "#9A9A9A"},
//     "uiSetting": {"Panel1Color": "#2F6FB5", ..., "Panel6Color": "#00000080"}
//   }
//
// Colours are "#RRGGBB" or "#RRGGBBAA"; all twelve are required.
class ThemeSO {
public:
    std::string id;
    std::string themeName;
    std::string icon;
    FontSetting fontSetting;
    UISetting uiSetting;

    const std::string& GetId() const { return id; }
    const std::string& GetIcon() const { return icon; }
    // Opaque white for a value outside One to Six.
    Engine::Color GetFontColor(ThemeFontEnum index) const;
    Engine::Color GetUIColor(ThemeUIEnum index) const;
    // Looks the name up in "Config" without blocking; onDone gets the text in a later turn of the main
    // loop, unless `owner` is set and has died by then.
    void GetThemeNameLocalized(std::function<void(const std::string&)> onDone,
                               Engine::OwnerToken owner = {}) const;

    static constexpr const char* NAME_TABLE = "Config";

    // Throws (with the member's name) when a member is missing or malformed.
    static ThemeSO FromJson(const nlohmann::ordered_json& json);
    // Makes the theme files loadable as assets; safe to call again.
    static void RegisterAssetType();
};

} // namespace Game::Theme
