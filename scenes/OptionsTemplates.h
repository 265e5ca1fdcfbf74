#pragma once

namespace Builders {
// The popups of the options: main, language (with its row), theme (with its row), privacy policy,
// developers, and the account popups with the one-time-code popup.
void RegisterOptionsTemplates();
} // namespace Builders
