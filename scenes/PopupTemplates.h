#pragma once

namespace Builders {
// "InfoPopup", "ConfirmPopup" and "CheckForUpdateView".
void RegisterPopupTemplates();
} // namespace Builders
