#include "runs/drawn_progress.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace korvane {

namespace {

// Writes "Frequency point: n / M" into buffer (64 characters are ample) and returns it.
std::string_view ProgressText(char (&buffer)[64], long long point, int intervalCount) {
  constexpr std::string_view prefix = "Frequency point: ";
  constexpr std::string_view separator = " / ";
  char* const end = buffer + sizeof buffer;
  char* cursor = std::copy(prefix.begin(), prefix.end(), buffer);
  const std::to_chars_result first = std::to_chars(cursor, end - separator.size(), point);
  if (first.ec != std::errc()) return prefix;  // cannot happen: both numbers fit
  cursor = std::copy(separator.begin(), separator.end(), first.ptr);
  cursor = std::to_chars(cursor, end, intervalCount).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(cursor - buffer));
}

}  // namespace

DrawnProgress::DrawnProgress(DrawingContext& dc, int left, int top, int right, int bottom)
    : dc_(dc),
      x_(static_cast<int>((static_cast<long long>(right) - left) / 2 - 100)),
      y_(static_cast<int>((static_cast<long long>(bottom) - top) / 2)) {}

void DrawnProgress::NextPoint(long long point, int intervalCount) {
  char buffer[64];
  dc_.DrawText(x_, y_, ProgressText(buffer, point, intervalCount));
}

}  // namespace korvane
