/*
 * Sends each box through one handler shared by the whole process, or to standard error while that
 * handler is empty.
 */
#include "base/message_box.h"

#include <iostream>
#include <utility>

namespace korvane {

namespace {

MessageBoxHandler& InstalledHandler() {
  // Built on first use, so a handler can be installed even during static initialisation.
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void WriteMessageBoxLine(std::ostream& out, const std::string& text, const std::string& caption) {
  out << caption << ": " << text << '\n';
  out.flush();
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
  // Held by reference, so a handler must not install another while it runs.
  const MessageBoxHandler& handler = InstalledHandler();
  if (handler) {
    handler(text, caption);
  } else {
    WriteMessageBoxLine(std::cerr, text, caption);
  }
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(InstalledHandler(), std::move(handler));
}

}  // namespace korvane
