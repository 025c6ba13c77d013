#pragma once

namespace korvane::gui {

// The desktop program's remembered choices, kept with QSettings under the application's
// organisation and name (set by TDrawApp; the Qt tests set their own organisation and a settings
// folder of their own, so that they never touch the user's settings).

// Organisation and application name under which the settings are kept.
inline constexpr const char* kSettingsOrganisation = "KORVANE";
inline constexpr const char* kSettingsApplication = "korvane-gui";

// Whether Options > Extended accuracy is checked; false when it was never set.
bool LoadExtendedAccuracy();

// Remembers whether Options > Extended accuracy is checked.
void SaveExtendedAccuracy(bool extended);

// Whether Options > Fast sweep is checked; false when it was never set.
bool LoadFastSweep();

// Remembers whether Options > Fast sweep is checked.
void SaveFastSweep(bool fastSweep);

}  // namespace korvane::gui
