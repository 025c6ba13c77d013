#pragma once

#include <optional>
#include <string_view>

namespace korvane {

// File formats of a response page.
enum class PageFormat { kSvg, kPng, kPdf };

// The format a path's extension names (.svg, .png, .pdf, in any case), or none.
std::optional<PageFormat> PageFormatOfPath(std::string_view path);

// Pixel size of a page: a PNG has exactly this size, an SVG or PDF the same aspect.
struct PageSize {
  int width = 1600;
  int height = 1200;
};

// Smallest and largest side a page may have, in pixels.
inline constexpr int kMinimumPageSide = 100;
inline constexpr int kMaximumPageSide = 10000;

// Reads "WxH" (also "WXH"), each side a whole number from kMinimumPageSide to kMaximumPageSide.
bool ParsePageSize(std::string_view text, PageSize& size);

}  // namespace korvane
