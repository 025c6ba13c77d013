#include "model/structure_text.h"

#include <cstdio>

#include "model/number_syntax.h"

namespace korvane {

bool ReadWholeTextFile(const std::string& path, std::string& text) {
  text.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    text.append(buffer, count);
    if (count < sizeof buffer) {
      // A directory opens on some systems but its read fails: that is an error, not an empty file.
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  if (!ok) text.clear();
  return ok;
}

void SkipWhiteSpace(TextCursor& cursor) {
  while (cursor.pos < cursor.text.size()) {
    const char c = cursor.text[cursor.pos];
    if (c == '\n') {
      ++cursor.line;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') {
      return;
    }
    ++cursor.pos;
  }
}

bool ReadIntegerAfterSpace(TextCursor& cursor, int& value) {
  SkipWhiteSpace(cursor);
  return ParseInteger(cursor.text, cursor.pos, value);
}

bool ReadRealAfterSpace(TextCursor& cursor, double& value) {
  SkipWhiteSpace(cursor);
  return ParseReal(cursor.text, cursor.pos, value);
}

bool SkipLine(TextCursor& cursor, int limit) {
  std::size_t pos = cursor.pos;
  int consumed = 0;
  while (pos < cursor.text.size()) {
    const char c = cursor.text[pos];
    if (c == '\n' || (c == '\r' && pos + 1 < cursor.text.size() && cursor.text[pos + 1] == '\n')) {
      // The line break is consumed as the last character of the skip.
      cursor.pos = pos + (c == '\n' ? 1 : 2);
      ++cursor.line;
      return true;
    }
    ++pos;
    if (++consumed == limit) return false;
  }
  cursor.pos = pos;
  return true;
}

long long FailedReadLine(const TextCursor& cursor, bool& atEnd) {
  atEnd = cursor.pos >= cursor.text.size();
  if (!atEnd) return cursor.line;
  // At the end the cursor's line is the one after the last line break; when the file ends with
  // a line break (or is empty), the last line of the file is the one before.
  if (cursor.text.empty()) return 1;
  return cursor.text.back() == '\n' ? cursor.line - 1 : cursor.line;
}

}  // namespace korvane
