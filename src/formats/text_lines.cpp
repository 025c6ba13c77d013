/*
 * Supplies the readers with their common text handling: loading a file whole, cutting it into
 * lines and fields, converting a field, and wording messages. Lines, fields and trimmed text are
 * views into the loaded string, so nothing is copied, and that string has to stay alive and
 * unchanged while they are used.
 */
#include "formats/text_lines.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/number_syntax.h"

namespace korvane {

// "a\r\nb" gives the lines "a" and "b" with lastLineBroken false. "a\n" gives just "a": no empty
// line is added after a final break.
TextLines SplitLines(std::string_view text) {
  TextLines result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      result.lines.push_back(text.substr(start));
      result.lastLineBroken = false;
      break;
    }
    std::size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    result.lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return result;
}

bool ReadFileForReadback(const std::string& path, const char* what, std::string& text, ReadReport& report) {
  // The report starts out as failed and is not changed on success, so it has meaning only when the
  // function returns false.
  report = {ReadStatus::kFailed, {}};
  std::error_code error;
  // With an error code the query reports a problem instead of throwing.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    report.message = path + ": no such " + what;
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    report.message = path + ": not a regular file, so not a " + what;
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A size that cannot be determined is passed over here; opening and reading then decide.
  if (!error && size > kReadbackSizeLimit) {
    report.message = path + ": " + std::to_string(size) + " bytes, too large to be a " + what;
    return false;
  }
  // Binary mode keeps the bytes as they stand, and SplitLines deals with CR LF.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    report.message = path + ": cannot be opened";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    report.message = path + ": cannot be read";
    return false;
  }
  return true;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
    // Blanks at the end of the line leave pos equal to start, so no empty field is added.
    if (pos > start) fields.push_back(line.substr(start, pos - start));
  }
  return fields;
}

bool ParseField(std::string_view field, double& value) {
  std::size_t pos = 0;
  // The number must fill the field: "1.5x" is refused although it begins with a number.
  return ParseReal(field, pos, value) && pos == field.size() && std::isfinite(value);
}

std::string_view Trimmed(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

std::string Quoted(std::string_view field) {
  std::string shown;
  for (const char c : field.substr(0, 24)) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Control characters would garble a message, so each is shown as a question mark; bytes from
    // 0x80 up pass unchanged.
    shown += u < 0x20 || u == 0x7f ? '?' : c;
  }
  if (field.size() > 24) shown += "...";
  return "'" + shown + "'";
}

std::string LineMessage(const std::string& path, std::size_t line, const std::string& what) {
  if (line == 0) return path + ": " + what;
  return path + ": line " + std::to_string(line) + ": " + what;
}

}  // namespace korvane
