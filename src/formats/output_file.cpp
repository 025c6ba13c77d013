#include "formats/output_file.h"

namespace korvane {

bool OutputFile::Create(const std::string& path, const char* what, MessageSink& sink) {
  path_ = path;
  what_ = what;
  stream_.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (stream_.is_open()) return true;
  sink.Report({std::string("Cannot create the ") + what + "\n" + path, kTwoPortCaption});
  return false;
}

void OutputFile::Write(std::string_view text) {
  if (stream_) stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool OutputFile::Close(MessageSink& sink) {
  stream_.close();  // flushes: a write that fails only now is found here
  if (!stream_.fail()) return true;
  sink.Report({std::string("Error writing the ") + what_ + "\n" + path_, kTwoPortCaption});
  return false;
}

bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink) {
  OutputFile file;
  if (!file.Create(path, what, sink)) return false;
  file.Write(text);
  return file.Close(sink);
}

}  // namespace korvane
