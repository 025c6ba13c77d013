#include "gui/shell_settings.h"

#include <QSettings>
#include <QString>

namespace {

constexpr const char* kExtendedAccuracyKey = "analysis/extendedAccuracy";

}  // namespace

bool LoadExtendedAccuracy() { return QSettings().value(QString::fromLatin1(kExtendedAccuracyKey), false).toBool(); }

void SaveExtendedAccuracy(bool extended) {
  QSettings settings;
  settings.setValue(QString::fromLatin1(kExtendedAccuracyKey), extended);
  settings.sync();
}
