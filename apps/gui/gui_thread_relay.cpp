#include "gui/gui_thread_relay.h"

#include <QEventLoop>
#include <QMetaObject>
#include <thread>
#include <utility>

namespace korvane::gui {

void GuiThreadRelay::Run(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread worker([this, &work, &loop] {
    work();
    // Queued behind everything work relayed, so the loop ends only once all of it has been handled.
    Post([&loop] { loop.quit(); });
  });
  loop.exec();
  worker.join();
}

void GuiThreadRelay::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(&gate_, std::move(call), Qt::QueuedConnection);
}

void GuiThreadRelay::Await(const std::function<void()>& call) {
  QMetaObject::invokeMethod(&gate_, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

void RelayedDrawingContext::DrawText(int x, int y, std::string_view text) {
  // Waited for, as a text drawn on the GUI thread itself was: the work goes no faster than its progress
  // is shown, and the GUI thread's queue never fills with texts no one will see, which would hold back
  // its timers and the server's expose events.
  relay_.Await([this, x, y, text] { target_.DrawText(x, y, text); });
}

void RelayedMessageSink::Report(const korvane::Message& message) {
  relay_.Await([this, &message] { target_.Report(message); });
}

void RelayedMessageSink::Warn(const korvane::Warning& warning) {
  relay_.Await([this, &warning] { target_.Warn(warning); });
}

}  // namespace korvane::gui
