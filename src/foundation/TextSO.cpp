/*
 * Turns a JSON object into a text asset and registers that parser with the asset system under the
 * name "TextSO".
 */
#include "foundation/TextSO.h"
#include "engine/assets/Assets.h"
#include "engine/json/Json.h"

#include <stdexcept>

TextSO TextSO::FromJson(const nlohmann::ordered_json& json) {
    // Other members are ignored, and an empty text is accepted.
    if (!json.is_object() || !json.contains("text") || !json["text"].is_string())
        throw std::runtime_error("a text asset needs a string member \"text\"");
    TextSO asset;
    asset.text = json["text"].get<std::string>();
    return asset;
}

void TextSO::RegisterAssetType() {
    if (Engine::Resources::Assets::IsTypeRegistered<TextSO>()) return;
    Engine::Resources::Assets::RegisterType<TextSO>("TextSO", &TextSO::FromJson);
}
