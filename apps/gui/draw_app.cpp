#include "gui/draw_app.h"

#include <QFont>

#include "gui/decorated_frame.h"
#include "gui/draw_window.h"
#include "gui/gui_message_box.h"
#include "gui/shell_resources.h"
#include "gui/shell_settings.h"

namespace korvane::gui {

TDrawApp::TDrawApp(int& argc, char** argv) : QApplication(argc, argv) {
  // Where QSettings keeps the remembered choices (app/shell_settings.h).
  setOrganizationName(QString::fromLatin1(kSettingsOrganisation));
  setApplicationName(QString::fromLatin1(kSettingsApplication));
  InitShellResources();
  // The analysis shows its messages in message boxes of the desktop.
  InstallGuiMessageBox();
  // The program's face in menus and dialogs: Liberation Sans, the metric relative of the
  // classic sans-serif dialog fonts.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(9);
  setFont(font);
}

TDrawApp::~TDrawApp() {
  delete mainFrame_.data();
  RemoveGuiMessageBox();
}

void TDrawApp::InitMainWindow() {
  delete mainFrame_.data();
  auto* client = new TDrawWindow(nullptr);
  auto* frame = new TMyDecoratedFrame(nullptr, QString::fromLatin1(kMainWindowTitle), client,
                                      /*trackMenuSelection=*/true);
  frame->InsertStatusBar();
  frame->InsertToolBar();
  mainFrame_ = frame;
  frame->AssignMenu();
  frame->setWindowIcon(ApplicationIcon());
  frame->EnableCommands();
}

int TDrawApp::Run() {
  InitMainWindow();
  mainFrame_->show();
  return exec();
}

TMyDecoratedFrame* TDrawApp::MainFrame() const { return mainFrame_.data(); }

}  // namespace korvane::gui
