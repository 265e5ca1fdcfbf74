/*
 * Builds a theme from JSON, checking each member as it is read, and answers colour and name
 * queries on the result. The small helpers below each fetch one kind of member and throw with its
 * name when it is absent or has the wrong type, so FromJson either returns a complete theme or
 * none. The name is stored as a string table key and is looked up only on request.
 */
#include "foundation/ThemeSO.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Sprites.h"
#include "engine/core/Task.h"
#include "engine/localization/Localization.h"
#include "engine/ui/ColorUtility.h"
#include "engine/json/Json.h"

#include <stdexcept>

namespace Game::Theme {

namespace {
// Returns a required string member; an empty string passes.
std::string Text(const nlohmann::ordered_json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_string())
        throw std::runtime_error(std::string("\"") + name + "\" must be a text");
    return it->get<std::string>();
}

// groupName serves only the error text, which then reads for example "fontSetting.Font1Color".
Engine::Color Colour(const nlohmann::ordered_json& group, const std::string& groupName,
                     const std::string& name) {
    auto it = group.find(name);
    // Shared by both failures: a member that is missing or not a string, and a string that
    // ParseHex rejects.
    auto bad = [&] {
        return std::runtime_error("\"" + groupName + "." + name +
                                  "\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    };
    if (it == group.end() || !it->is_string()) throw bad();
    auto colour = Engine::Ui::ColorUtility::ParseHex(it->get<std::string>());
    if (!colour) throw bad();
    return *colour;
}

// The parameters are taken by value because this coroutine outlives the call that started it;
// references would dangle after the wait.
Engine::Task<> DeliverName(Engine::Task<std::string> lookup, std::function<void(const std::string&)> onDone,
                           Engine::OwnerToken owner) {
    const std::string name = co_await lookup;
    // Checked only after the wait, since the owner may die during the lookup. An empty callback is
    // allowed and skipped.
    if (onDone && owner.IsAlive()) onDone(name);
}

// The result refers into the given json, so it is valid only while that json lives.
const nlohmann::ordered_json& Group(const nlohmann::ordered_json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_object())
        throw std::runtime_error(std::string("\"") + name + "\" must be an object");
    return *it;
}
} // namespace

Engine::Color ThemeSO::GetFontColor(ThemeFontEnum index) const {
    // There is no default case, so a number cast to the enum from outside One to Six drops through
    // to the white below.
    switch (index) {
    case ThemeFontEnum::One:
        return fontSetting.Font1Color;
    case ThemeFontEnum::Two:
        return fontSetting.Font2Color;
    case ThemeFontEnum::Three:
        return fontSetting.Font3Color;
    case ThemeFontEnum::Four:
        return fontSetting.Font4Color;
    case ThemeFontEnum::Five:
        return fontSetting.Font5Color;
    case ThemeFontEnum::Six:
        return fontSetting.Font6Color;
    }
    return Engine::Color::White();
}

Engine::Color ThemeSO::GetUIColor(ThemeUIEnum index) const {
    switch (index) {
    case ThemeUIEnum::One:
        return uiSetting.Panel1Color;
    case ThemeUIEnum::Two:
        return uiSetting.Panel2Color;
    case ThemeUIEnum::Three:
        return uiSetting.Panel3Color;
    case ThemeUIEnum::Four:
        return uiSetting.Panel4Color;
    case ThemeUIEnum::Five:
        return uiSetting.Panel5Color;
    case ThemeUIEnum::Six:
        return uiSetting.Panel6Color;
    }
    return Engine::Color::White();
}

void ThemeSO::GetThemeNameLocalized(std::function<void(const std::string&)> onDone,
                                    Engine::OwnerToken owner) const {
    // The callback and the owner are moved into the flow, which keeps them until the lookup ends;
    // this method returns without waiting for it.
    Engine::StartFlow(DeliverName(Engine::L10n::Localization::GetStringAsync(NAME_TABLE, themeName),
                                  std::move(onDone), std::move(owner)));
}

ThemeSO ThemeSO::FromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) throw std::runtime_error("a theme must be a JSON object");
    ThemeSO theme;
    theme.id = Text(json, "id");
    theme.themeName = Text(json, "themeName");
    theme.icon = Text(json, "icon");
    // The sprite must already be known when a theme is parsed, so a wrong icon name fails here and
    // not when the icon is shown.
    if (!Engine::Resources::Sprites::Has(theme.icon))
        throw std::runtime_error("\"icon\": no sprite named '" + theme.icon + "'");
    const auto& fonts = Group(json, "fontSetting");
    // The order of the slots must match the numbers in the member names: i = 0 reads "Font1Color"
    // into the first slot, i = 5 reads "Font6Color" into the last. A new colour needs a slot here
    // and a higher loop bound.
    Engine::Color* fontSlots[] = {&theme.fontSetting.Font1Color, &theme.fontSetting.Font2Color,
                                  &theme.fontSetting.Font3Color, &theme.fontSetting.Font4Color,
                                  &theme.fontSetting.Font5Color, &theme.fontSetting.Font6Color};
    for (int i = 0; i < 6; ++i)
        *fontSlots[i] = Colour(fonts, "fontSetting", "Font" + std::to_string(i + 1) + "Color");
    const auto& panels = Group(json, "uiSetting");
    // Same pairing as for the fonts: slot i takes the member "Panel" + (i + 1) + "Color".
    Engine::Color* panelSlots[] = {&theme.uiSetting.Panel1Color, &theme.uiSetting.Panel2Color,
                                   &theme.uiSetting.Panel3Color, &theme.uiSetting.Panel4Color,
                                   &theme.uiSetting.Panel5Color, &theme.uiSetting.Panel6Color};
    for (int i = 0; i < 6; ++i)
        *panelSlots[i] = Colour(panels, "uiSetting", "Panel" + std::to_string(i + 1) + "Color");
    return theme;
}

void ThemeSO::RegisterAssetType() {
    // The asset system holds one registration per type, and ThemeManager calls this each time it
    // starts loading, so a repeat returns early.
    if (Engine::Resources::Assets::IsTypeRegistered<ThemeSO>()) return;
    Engine::Resources::Assets::RegisterType<ThemeSO>("ThemeSO", &ThemeSO::FromJson);
}

} // namespace Game::Theme
