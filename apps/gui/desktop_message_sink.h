#pragma once

#include "base/message_sink.h"

namespace korvane::gui {

// The desktop program's sink for an analysis: each message box as the platform's message-box service
// shows it, its text followed by its note (which count is over which limit, which sections do not
// overlap). A count over its limit while Extended accuracy is off comes in a box that also offers
// to turn Extended accuracy on (Yes) so that the structure is analysed again with it.
class DesktopMessageSink final : public korvane::MessageSink {
 public:
  explicit DesktopMessageSink(bool offerExtendedAccuracy) : offerExtendedAccuracy_(offerExtendedAccuracy) {}
  void Report(const korvane::Message& message) override;

  // Yes was chosen in the offer.
  bool ExtendedAccuracyAccepted() const { return accepted_; }

 private:
  bool offerExtendedAccuracy_;
  bool accepted_ = false;
};

}  // namespace korvane::gui
