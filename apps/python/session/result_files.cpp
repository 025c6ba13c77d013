#include "python/session/result_files.h"

#include <cerrno>

#include "formats/results_file.h"
#include "base/message_sink.h"
#include "post/group_delay.h"
#include "formats/output_file.h"

namespace korvane::python {

std::string ResultsFileText(int intervalCount, std::span<const PointResult> points) {
  std::string text = FormatResultsHeader(intervalCount);
  for (const PointResult& p : points) text += FormatResultsLine(p.frequency, p.reflection, p.transmission);
  return text;
}

std::string GroupDelayFileText(const std::string& resultsText) {
  // A results text made here always has its count, so the group delay is never the empty file.
  return FormatGroupDelay(resultsText).value_or(std::string());
}

void WriteTextFile(const std::string& path, const std::string& text, const char* what) {
  errno = 0;
  CollectingMessageSink sink;
  if (WriteOutputFile(path, text, what, sink)) return;
  const int error = errno != 0 ? errno : EIO;
  // The message is "Cannot create the WHAT\nPATH" or "Error writing the WHAT\nPATH": its first line
  // says what failed, the path goes with the exception.
  const std::string& message = sink.messages.empty() ? std::string("Cannot write the file") : sink.messages[0].text;
  throw OutputFileError(message.substr(0, message.find('\n')), path, error);
}

}  // namespace korvane::python
