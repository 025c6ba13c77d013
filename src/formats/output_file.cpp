#include "formats/output_file.h"

#include <fstream>

namespace korvane {

bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink) {
  std::ofstream stream(path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!stream.is_open()) {
    sink.Report({std::string("Cannot create the ") + what + "\n" + path, kTwoPortCaption});
    return false;
  }
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  stream.close();  // flushes: a write that fails only now is found here
  if (stream.fail()) {
    sink.Report({std::string("Error writing the ") + what + "\n" + path, kTwoPortCaption});
    return false;
  }
  return true;
}

}  // namespace korvane
