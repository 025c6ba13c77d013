#include "plot/plot_application.h"

#include <QApplication>
#include <QtGlobal>

namespace korvane {

namespace {

// Lets only Qt's critical and fatal messages through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "korvane: %s\n", qPrintable(text));
}

}  // namespace

void EnsurePlotApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  // The arguments must outlive the application, which lives as long as the process.
  static int argc = 1;
  static char name[] = "korvane";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

}  // namespace korvane
