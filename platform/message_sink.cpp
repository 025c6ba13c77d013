/*
 * Passes each report straight to a message box, text before caption.
 */
#include "platform/message_sink.h"

#include "platform/message_box.h"

namespace korvane {

void MessageBoxSink::Report(const Message& message) { ShowMessageBox(message.text, message.caption); }

}  // namespace korvane
