/*
 * Keeps two analysis choices as booleans in QSettings; each public function pairs its key with
 * LoadFlag or SaveFlag.
 */
#include "gui/shell_settings.h"

#include <QSettings>
#include <QString>

namespace korvane::gui {

namespace {

constexpr const char* kExtendedAccuracyKey = "analysis/extendedAccuracy";
constexpr const char* kFastSweepKey = "analysis/fastSweep";

bool LoadFlag(const char* key) { return QSettings().value(QString::fromLatin1(key), false).toBool(); }

void SaveFlag(const char* key, bool value) {
  QSettings settings;
  settings.setValue(QString::fromLatin1(key), value);
  // Stores the value now rather than at a later pass of the event loop, so a program started next
  // reads it.
  settings.sync();
}

}  // namespace

bool LoadExtendedAccuracy() { return LoadFlag(kExtendedAccuracyKey); }

void SaveExtendedAccuracy(bool extended) { SaveFlag(kExtendedAccuracyKey, extended); }

bool LoadFastSweep() { return LoadFlag(kFastSweepKey); }

void SaveFastSweep(bool fastSweep) { SaveFlag(kFastSweepKey, fastSweep); }

}  // namespace korvane::gui
