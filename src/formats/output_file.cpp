#include "formats/output_file.h"

#include <cerrno>

#include "base/replacement_file.h"

namespace korvane {

bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink) {
  const ReplacementOutcome outcome = ReplaceFileWith(path, text);
  if (outcome.written) return true;
  sink.Report({outcome.created ? std::string("Error writing the ") + what + "\n" + path
                               : CannotCreateText(what, path, outcome.readOnly),
               kTwoPortCaption});
  errno = outcome.error;  // for a caller that reports the system's reason
  return false;
}

}  // namespace korvane
