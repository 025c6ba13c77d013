#include "model/structure_text.h"

#include <algorithm>
#include <cstdio>

#include "base/number_syntax.h"
#include "base/line_scan.h"

namespace korvane {

bool ReadTextFileWithin(const std::string& path, std::size_t limit, std::string& text, bool& tooLarge) {
  text.clear();
  tooLarge = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    if (count > limit - text.size()) {
      tooLarge = true;
      ok = false;
      break;
    }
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

bool ReadWholeTextFile(const std::string& path, std::string& text) {
  bool tooLarge = false;
  return ReadTextFileWithin(path, text.max_size(), text, tooLarge);
}

void SkipWhiteSpace(TextCursor& cursor) {
  const std::size_t end = SkipWhiteSpace(cursor.text, cursor.pos);
  cursor.line += std::count(cursor.text.begin() + cursor.pos, cursor.text.begin() + end, '\n');
  cursor.pos = end;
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
  // The line break counts as the last of the limit characters, so limit - 1 may stand before it.
  const LineSkip skip = SkipLineText(cursor.text, cursor.pos, static_cast<std::size_t>(limit - 1));
  if (!skip.lineBreakTaken && skip.end < cursor.text.size()) return false;
  cursor.pos = skip.end;
  if (skip.lineBreakTaken) ++cursor.line;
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
