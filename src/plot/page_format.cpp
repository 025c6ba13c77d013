/*
 * Turns the extension of a path into a page format and a text such as 1600x1200 into a checked
 * PageSize. Both functions work on the text alone and report unusable input through their return
 * value.
 */
#include "plot/page_format.h"

#include <cctype>
#include <charconv>
#include <string>

namespace korvane {

std::optional<PageFormat> PageFormatOfPath(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a directory, so "out.svg/page" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return std::nullopt;
  std::string extension(path.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "svg") return PageFormat::kSvg;
  if (extension == "png") return PageFormat::kPng;
  if (extension == "pdf") return PageFormat::kPdf;
  return std::nullopt;
}

bool ParsePageSize(std::string_view text, PageSize& size) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto side = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') return false;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing must use up the whole side, so "1600x1200px" and "1x2x3" are refused.
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size() && value >= kMinimumPageSide &&
           value <= kMaximumPageSide;
  };
  // Filled apart from size, which stays unchanged when either side is bad.
  PageSize parsed;
  if (!side(text.substr(0, x), parsed.width) || !side(text.substr(x + 1), parsed.height)) return false;
  size = parsed;
  return true;
}

}  // namespace korvane
