#pragma once

#include <QObject>
#include <functional>
#include <string_view>

#include "base/drawing_context.h"
#include "base/message_sink.h"

namespace korvane::gui {

// Runs work on a thread of its own while the calling (GUI) thread keeps its event loop running, so the
// windows stay painted and answer input; returns when work has returned. What work draws and reports
// reaches the GUI thread through the relays below, in the order work produced it, and all of it has been
// handled when this returns.
class GuiThreadRelay {
 public:
  GuiThreadRelay() = default;
  GuiThreadRelay(const GuiThreadRelay&) = delete;
  GuiThreadRelay& operator=(const GuiThreadRelay&) = delete;

  void Run(const std::function<void()>& work);

  // Queues call to the GUI thread without waiting for it.
  void Post(std::function<void()> call);
  // Runs call on the GUI thread and waits until it has returned (a message box and its answer).
  void Await(const std::function<void()>& call);

 private:
  QObject gate_;  // lives on the GUI thread; every relayed call is delivered to it, in order
};

// A drawing context for work run by a GuiThreadRelay: each text is drawn on target by the GUI thread, the
// work waiting until it has been.
class RelayedDrawingContext final : public korvane::DrawingContext {
 public:
  RelayedDrawingContext(GuiThreadRelay& relay, korvane::DrawingContext& target) : relay_(relay), target_(target) {}
  void DrawText(int x, int y, std::string_view text) override;

 private:
  GuiThreadRelay& relay_;
  korvane::DrawingContext& target_;
};

// A message sink for work run by a GuiThreadRelay: each message is reported to target on the GUI thread,
// the work waiting until it has been dismissed.
class RelayedMessageSink final : public korvane::MessageSink {
 public:
  RelayedMessageSink(GuiThreadRelay& relay, korvane::MessageSink& target) : relay_(relay), target_(target) {}
  void Report(const korvane::Message& message) override;
  void Warn(const korvane::Warning& warning) override;

 private:
  GuiThreadRelay& relay_;
  korvane::MessageSink& target_;
};

}  // namespace korvane::gui
