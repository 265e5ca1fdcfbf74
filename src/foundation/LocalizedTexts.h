#pragma once
#include <string>

namespace Engine::Ui {
class Text;
}

// Texts that code fills with a table entry: the entry is shown in the selected language and follows later
// changes of the language, like a text set in the scene.
namespace LocalizedTexts {

void Show(Engine::Ui::Text& text, const std::string& table, const std::string& key);
// Empties the text; it stops following the language.
void Clear(Engine::Ui::Text& text);

} // namespace LocalizedTexts
