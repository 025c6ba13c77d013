// The program's run from start-up hook to the end of its event loop: File > Exit and the close
// box end it with status 0, closing the client window first; a refused close keeps it running.
#include <QAction>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "gui/commands.h"
#include "gui/decorated_frame.h"
#include "gui/draw_app.h"
#include "gui/draw_window.h"
#include "support/shell_test_support.h"

namespace {

// Exit status that the safety net gives a loop that never ended by itself.
constexpr int kLoopNeverEnded = 99;

}  // namespace

class ExitTest : public QObject {
  Q_OBJECT

 public:
  explicit ExitTest(TDrawApp& app) : app_(app) {}

 private slots:
  void ExitClosesClientThenFrameAndEndsWithStatusZero();
  void RefusedExitKeepsRunningUntilCloseIsGranted();

 private:
  // Runs the program; steps run one after the other from the event loop, starting once the
  // main window is up. Returns the exit status of the run.
  int RunWithSteps(const std::vector<std::function<void()>>& steps);

  TDrawApp& app_;
  QStringList destroyed_;
};

int ExitTest::RunWithSteps(const std::vector<std::function<void()>>& steps) {
  destroyed_.clear();
  int next = 0;
  QTimer stepper;
  stepper.setInterval(10);
  connect(&stepper, &QTimer::timeout, [&] {
    if (next == 0) {
      TMyDecoratedFrame* frame = app_.MainFrame();
      connect(frame, &QObject::destroyed, [this] { destroyed_.append(QStringLiteral("frame")); });
      connect(frame->Client(), &QObject::destroyed, [this] { destroyed_.append(QStringLiteral("client")); });
    }
    if (next < static_cast<int>(steps.size())) {
      steps[next++]();
    }
  });
  stepper.start();
  // A safety net against a loop that would never end: the run then fails with its own status.
  QTimer::singleShot(30000, &app_, [this] { app_.exit(kLoopNeverEnded); });
  return app_.Run();
}

void ExitTest::ExitClosesClientThenFrameAndEndsWithStatusZero() {
  QString title;
  QSize size;
  const int status = RunWithSteps({
      [&] {
        title = app_.MainFrame()->windowTitle();
        size = app_.MainFrame()->size();
        app_.MainFrame()->Action(kCmExit)->trigger();
      },
  });
  QCOMPARE(status, 0);
  // The command line of this process carries extra arguments: they change nothing.
  QCOMPARE(title, QStringLiteral("KORVANE - Analysis of Inductive Filters"));
  QCOMPARE(size, QSize(400, 300));
  QCOMPARE(destroyed_, QStringList({QStringLiteral("client"), QStringLiteral("frame")}));
  QVERIFY(app_.MainFrame() == nullptr);
}

void ExitTest::RefusedExitKeepsRunningUntilCloseIsGranted() {
  QPointer<TMyDecoratedFrame> frame;
  bool openAfterExit = false;
  bool openAfterCloseBox = false;
  const int status = RunWithSteps({
      [&] {
        frame = app_.MainFrame();
        frame->Client()->SetClosable(0);
        frame->Action(kCmExit)->trigger();
      },
      [&] {
        openAfterExit = frame != nullptr && frame->isVisible() && frame->Client() != nullptr;
        frame->close();  // the close box
      },
      [&] {
        openAfterCloseBox = frame != nullptr && frame->isVisible() && frame->Client() != nullptr;
        frame->Client()->SetClosable(1);
        frame->close();
      },
  });
  QVERIFY(openAfterExit);
  QVERIFY(openAfterCloseBox);
  QCOMPARE(status, 0);
  QVERIFY(frame.isNull());
  QCOMPARE(destroyed_, QStringList({QStringLiteral("frame"), QStringLiteral("client")}));
}

int main(int argc, char** argv) {
  // The program gets a command line of its own, with arguments it must ignore.
  std::vector<char*> programArguments = {argv[0]};
  char structure[] = "structure.iv";
  char option[] = "-analyze";
  programArguments.push_back(structure);
  programArguments.push_back(option);
  programArguments.push_back(nullptr);
  int programArgumentCount = static_cast<int>(programArguments.size()) - 1;
  TDrawApp app(programArgumentCount, programArguments.data());
  const testing_support::IsolatedSettings settings;
  ExitTest test(app);
  return QTest::qExec(&test, argc, argv);
}

#include "exit_test.moc"
