/*
 * Writes text to a path through a ReplacementFile and reports failures to a sink. Create must
 * succeed before Write, and only Close tells whether the text arrived.
 */
#include "formats/output_file.h"

#include <cerrno>

namespace korvane {

bool OutputFile::Create(const std::string& path, const char* what, MessageSink& sink) {
  path_ = path;
  // Only the pointer is kept, so the text must outlive Close.
  what_ = what;
  if (file_.Open(path)) return true;
  sink.Report({CannotCreateText(what, path, file_.readOnly()), kTwoPortCaption});
  errno = file_.error();  // for a caller that reports the system's reason
  return false;
}

void OutputFile::Write(std::string_view text) { file_.Write(text); }

bool OutputFile::Close(MessageSink& sink) {
  if (file_.Commit()) return true;
  sink.Report({std::string("Error writing the ") + what_ + "\n" + path_, kTwoPortCaption});
  // Set after the report, because the sink's own calls may change errno.
  errno = file_.error();
  return false;
}

bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink) {
  OutputFile file;
  if (!file.Create(path, what, sink)) return false;
  file.Write(text);
  return file.Close(sink);
}

}  // namespace korvane
