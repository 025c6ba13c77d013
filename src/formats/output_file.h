#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "base/message_sink.h"

namespace korvane {

// Caption of the messages about the 2-port outputs, apart from the analysis's own captions.
inline constexpr const char* kTwoPortCaption = "KORVANE";

// An output file written piece by piece (binary, created or truncated): what every 2-port output is
// written through.
class OutputFile {
 public:
  // Creates the file. Returns false after the message "Cannot create the WHAT\nPATH" (caption
  // kTwoPortCaption) to sink.
  bool Create(const std::string& path, const char* what, MessageSink& sink);
  // Appends text; a failure is found by Close.
  void Write(std::string_view text);
  // Closes the file. Returns false after the message "Error writing the WHAT\nPATH" to sink when a
  // write failed.
  bool Close(MessageSink& sink);

 private:
  std::ofstream stream_;
  std::string path_;
  const char* what_ = "";
};

// Writes text to path as it is through an OutputFile, with its messages.
bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink);

}  // namespace korvane
