#pragma once
#include <nlohmann/json.hpp>

#include <string>

// A data asset holding one long text (the privacy policy, the developers page, the bot names). Its file is a
// JSON object {"text": "..."}.
class TextSO {
public:
    std::string text;

    const std::string& Text() const { return text; }

    // Throws when "text" is missing or not a string.
    static TextSO FromJson(const nlohmann::ordered_json& json);
    // Makes the text files loadable as assets; safe to call again.
    static void RegisterAssetType();
};
