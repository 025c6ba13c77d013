#pragma once

#include <string>
#include <vector>

#include "base/message_facts.h"

namespace korvane {

// Caption of the analysis's message boxes.
inline constexpr const char* kAnalysisCaption = "VELD Analysis";

// One message box of the analysis: what it says and its caption, with the facts about its cause
// that the box leaves out (platform/message_facts.h). Two messages are equal when their boxes are.
struct Message {
  std::string text;
  std::string caption;
  MessageFacts facts{};
  bool operator==(const Message& other) const { return text == other.text && caption == other.caption; }
};

// A warning of the analysis: something in the input that is probably not what was meant, reported
// beside the results and changing none of them. The command-line tool prints it as
// "korvane: warning: FILE: line N: text"; the desktop program shows none.
struct Warning {
  long long line = 0;  // line of the structure file it concerns (0: none in particular)
  std::string text;
  bool operator==(const Warning&) const = default;
};

// Where an analysis reports its message boxes, in the order they arise. Every step of the core
// (reader, checks, preparation, characterisation, results file, group delay) reports through the
// sink it is given and never shows a box itself.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Reports one message; returns once it has been dealt with (a modal box: once it is dismissed).
  virtual void Report(const Message& message) = 0;
  // Reports one warning; a sink that shows no warnings ignores it.
  virtual void Warn(const Warning& warning) { (void)warning; }
};

// The sink of the front ends: each message goes to the platform's message-box service
// (platform/message_box.h), which shows it as the front end has installed.
class MessageBoxSink final : public MessageSink {
 public:
  void Report(const Message& message) override;
};

// A sink that keeps every message, for library callers and tests.
class CollectingMessageSink final : public MessageSink {
 public:
  void Report(const Message& message) override { messages.push_back(message); }
  void Warn(const Warning& warning) override { warnings.push_back(warning); }
  std::vector<Message> messages;
  std::vector<Warning> warnings;
};

// The first message of sink on one line, "caption: text" with the text's line breaks as spaces, for
// callers that report a refused analysis in a line of their own.
std::string FirstMessageLine(const CollectingMessageSink& sink);

}  // namespace korvane
