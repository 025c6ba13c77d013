#pragma once

#include <string>
#include <string_view>

#include "base/message_sink.h"
#include "base/replacement_file.h"

namespace korvane {

// Caption of the messages about the 2-port outputs, apart from the analysis's own captions.
inline constexpr const char* kTwoPortCaption = "KORVANE";

// An output file written piece by piece, replacing the file at its path only once complete
// (base/replacement_file.h): what every 2-port output is written through.
class OutputFile {
 public:
  // Creates its temporary. Returns false after the message "Cannot create the WHAT\nPATH" (for a
  // read-only file "Cannot replace the read-only WHAT\nPATH"; caption kTwoPortCaption) to sink.
  bool Create(const std::string& path, const char* what, MessageSink& sink);
  // Appends text; a failure is found by Close.
  void Write(std::string_view text);
  // Completes the file and puts it in place. Returns false after the message "Error writing the
  // WHAT\nPATH" to sink when a write failed, errno set and the file at path as it was.
  bool Close(MessageSink& sink);

 private:
  ReplacementFile file_;
  std::string path_;
  const char* what_ = "";
};

// Writes text to path as it is (binary) through an OutputFile, with its messages.
bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink);

}  // namespace korvane
