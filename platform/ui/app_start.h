#pragma once
// Start-up helpers shared by both programs.

namespace platform::ui {

// Picks Qt's offscreen platform when no display is available (cron, CI).
// Call before the QApplication is created.
void ChooseHeadlessPlatformIfNeeded();

} // namespace platform::ui
