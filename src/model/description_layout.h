#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/structure.h"

namespace korvane {

// The layout a description keeps of the structure file it was converted from ([layout] text): the
// file's text with "{key}" in place of each value ("{width.3}", "{start}") and "{{" and "}}" for
// braces of its own, so that the conversion back gives the file's bytes again, and an edited value
// keeps the file's labels and spacing.

// The text for key in a layout: "{key}".
std::string LayoutPlaceholder(std::string_view key);

// Text of the structure file as it stands in a layout (its braces doubled).
std::string LayoutLiteral(std::string_view text);

// The layout with each placeholder replaced by the text of its value in texts; empty when a
// placeholder names no value or a brace stands alone.
std::optional<std::string> FillLayout(std::string_view layout, const std::map<std::string, std::string>& texts);

// True when text reads as a structure file to exactly the values and titles of structure (a
// structure as ReadStructureText gives it): a layout that no longer fits the description (another
// number of sections, an offset where the file centred one) is not used.
bool LayoutHolds(std::string_view text, const StructureDescription& structure);

}  // namespace korvane
