#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

#include "plot/page_data.h"
#include "plot/page_format.h"

namespace korvane {

// The page drawn as a PNG image of exactly size pixels, on white.
QImage RenderPageImage(const PageData& page, PageSize size);

// The bytes of the page in format: a PNG of size pixels, or an SVG (of size, with the same view box) or a
// PDF (a page 297 mm wide, of the same aspect) drawn as vectors.
QByteArray RenderPage(const PageData& page, PageFormat format, PageSize size);

// Writes the page into the file at path. Returns false with problem, the text of a message box
// ("Cannot create the plot file\nPATH" or "Error writing the plot file\nPATH"), when the file cannot be
// created or written.
bool WritePageFile(const PageData& page, const std::string& path, PageFormat format, PageSize size,
                   std::string& problem);

// Caption of the messages about plot files (and the other outputs beside the analysis's own).
inline constexpr const char* kPlotCaption = "KORVANE";

}  // namespace korvane
