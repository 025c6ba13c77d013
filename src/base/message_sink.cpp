/*
 * Passes messages on to the box service without their facts, and condenses a collecting sink to
 * one line.
 */
#include "base/message_sink.h"

#include "base/message_box.h"

namespace korvane {

void MessageBoxSink::Report(const Message& message) { ShowMessageBox(message.text, message.caption); }

std::string FirstMessageLine(const CollectingMessageSink& sink) {
  if (sink.messages.empty()) return "the analysis stopped without a message";
  // A copy, so the stored message keeps its line breaks.
  std::string text = sink.messages[0].text;
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return sink.messages[0].caption + ": " + text;
}

}  // namespace korvane
