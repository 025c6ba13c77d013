/*
 * Draws the outline of a stepped guide as DXF text in millimetres. WriteDocument lays down the
 * tables and blocks around the drawing and calls WriteOutline for the entities; that works out the
 * walls, fillets, faces and port planes and sends them through OutlineWriter to the DXF library.
 * The structure's lengths are in metres and are scaled by 1e3 on the way, while the cutter radius
 * is already in millimetres. The text comes back through a scratch file, which must be closed
 * before it is read.
 */
#include "formats/milled_drawing.h"

#include <dxflib/dl_dxf.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include <unistd.h>

#include "base/number_text.h"
#include "model/milled_corners.h"

namespace korvane {

namespace {

constexpr double kTextHeight = 1.0;  // mm

struct Wall {
  double z0, z1, y0, y1;
};

// Writes the drawing's entities: the walls of every section on each side, cut back where a fillet
// stands, the fillets as arcs, the faces of the junctions and the port planes.
class OutlineWriter {
 public:
  OutlineWriter(DL_Dxf& dxf, DL_WriterA& out) : dxf_(dxf), out_(out) {}

  void Line(double z0, double y0, double z1, double y1, const char* layer) {
    // Fillets can use up a whole wall or face, which leaves a line of no length; it is dropped
    // here so that callers need not test for it.
    if (std::abs(z1 - z0) < 1e-9 && std::abs(y1 - y0) < 1e-9) return;
    dxf_.writeLine(out_, DL_LineData(z0, y0, 0.0, z1, y1, 0.0), Attributes(layer));
  }
  // Angles are in degrees, and DXF runs an arc counterclockwise from the first to the second, so
  // swapping them would draw the rest of the circle.
  void Arc(double cz, double cy, double radius, double from, double to) {
    dxf_.writeArc(out_, DL_ArcData(cz, cy, 0.0, radius, from, to), Attributes("WALLS"));
  }
  void Text(double z, double y, const std::string& text) {
    dxf_.writeText(out_, DL_TextData(z, y, 0.0, z, y, 0.0, kTextHeight, 1.0, 0, 0, 0, text, "STANDARD", 0.0),
                   Attributes("TEXT"));
  }

 private:
  static DL_Attributes Attributes(const char* layer) { return DL_Attributes(layer, 256, -1, -1, "BYLAYER"); }
  DL_Dxf& dxf_;
  DL_WriterA& out_;
};

double Degrees(double dz, double dy) {
  // atan2 gives -180 to 180 degrees and negative angles move up one turn: straight down (0, -1)
  // gives -90 and returns 270.
  double a = std::atan2(dy, dz) * 180.0 / std::numbers::pi;
  if (a < 0.0) a += 360.0;
  return a;
}

void WriteOutline(OutlineWriter& w, const StructureDescription& s, double radius) {
  const int sections = s.cascadeCount + 1;
  std::vector<double> z{0.0}, left{0.0};
  // z gets one entry more than there are sections, so section i spans z[i] to z[i + 1]. left sums
  // the offsets: 2 and then -1 mm put the left walls at 0, 2 and 1.
  for (int i = 0; i < sections; ++i) z.push_back(z.back() + s.sectionLength[static_cast<std::size_t>(i)] * 1e3);
  for (int d = 0; d < s.cascadeCount; ++d) left.push_back(left.back() + s.offset[static_cast<std::size_t>(d)] * 1e3);
  auto wallOf = [&](int i, CornerSide side) {
    const auto k = static_cast<std::size_t>(i);
    return side == CornerSide::left ? left[k] : left[k] + s.sectionWidth[k] * 1e3;
  };
  // The search takes its radius in metres. cornerAt returns pointers into this vector, so it must
  // not change while they are in use.
  const std::vector<MilledCorner> corners = FindMilledCorners(s, radius * 1e-3);
  auto cornerAt = [&](int section, CornerEnd end, CornerSide side) -> const MilledCorner* {
    for (const MilledCorner& c : corners)
      if (c.section == section && c.end == end && c.side == side) return &c;
    // Null means a sharp corner: the wall then runs right up to the face and no arc is drawn.
    return nullptr;
  };
  for (const CornerSide side : {CornerSide::left, CornerSide::right}) {
    const double inward = side == CornerSide::left ? 1.0 : -1.0;
    for (int i = 0; i < sections; ++i) {
      const double y = wallOf(i, side);
      const double z0 = z[static_cast<std::size_t>(i)], z1 = z[static_cast<std::size_t>(i) + 1];
      const MilledCorner* start = cornerAt(i, CornerEnd::start, side);
      const MilledCorner* end = cornerAt(i, CornerEnd::end, side);
      w.Line(start ? z0 + radius : z0, y, end ? z1 - radius : z1, y, "WALLS");
      for (const MilledCorner* c : {start, end}) {
        if (!c) continue;
        const double face = c == start ? z0 : z1;
        const double away = c == start ? 1.0 : -1.0;  // from the face into this section
        const double h = c->height * 1e3;
        // The centre lies one radius from both the wall and the face, so the arc touches the wall
        // exactly where the shortened wall line ends.
        const double cz = face + away * radius, cy = y + inward * radius;
        // The arc from the wall's tangent point to the face's, or to where it meets the window's edge.
        const double sCut = h < radius ? radius - std::sqrt(2.0 * radius * h - h * h) : 0.0;
        // With radius 1 and h 0.5, sCut is 1 - sqrt(0.75), about 0.134, so the arc ends 0.134 mm
        // from the face at height 0.5. With h at least the radius, it ends on the face itself, one
        // radius from the wall.
        const double ez = face + away * sCut, ey = y + inward * std::min(h, radius);
        const double a = Degrees(0.0, y - cy), b = Degrees(ez - cz, ey - cy);
        // The fillet spans at most a quarter turn, so the direction that sweeps 90 degrees or less
        // is the right one. At the start corner of a left wall with h above the radius, a is 270
        // and b is 180; a to b would sweep 270, so the ends are swapped. The 1e-9 keeps an exact
        // quarter from failing by rounding.
        const bool counterClockwise = std::fmod(b - a + 360.0, 360.0) <= 90.0 + 1e-9;
        w.Arc(cz, cy, radius, counterClockwise ? a : b, counterClockwise ? b : a);
        if (h < radius) w.Line(ez, ey, face, ey, "WALLS");  // level with the iris's wall up to the face
      }
    }
    // The faces: at each junction, from the outer wall (less its fillet) to the inner one.
    for (int d = 0; d < s.cascadeCount; ++d) {
      const double a = wallOf(d, side), b = wallOf(d + 1, side);
      const double face = z[static_cast<std::size_t>(d) + 1];
      const double step = std::abs(b - a);
      if (step < 1e-9) continue;
      // On the left side, a wall stepping from 0 to 2 has its outer wall at 0, and a radius of 0.5
      // makes the face run from 0.5 to 2. On the right side inward is -1, so the larger y is the
      // outer one.
      const double outer = inward * (b - a) > 0.0 ? a : b;  // the wall standing outside the other's
      // A step no higher than the radius is taken up wholly by the fillet; the face then has no
      // length and Line drops it.
      const double filled = radius > 0.0 ? std::min(step, radius) : 0.0;
      w.Line(face, outer + inward * filled, face, outer + inward * step, "WALLS");
    }
  }
  const double end = z.back();
  w.Line(0.0, wallOf(0, CornerSide::left), 0.0, wallOf(0, CornerSide::right), "PORTS");
  w.Line(end, wallOf(sections - 1, CornerSide::left), end, wallOf(sections - 1, CornerSide::right), "PORTS");
  // The dimensions as text, below the outline.
  double low = 0.0;
  for (int i = 0; i < sections; ++i) low = std::min(low, wallOf(i, CornerSide::left));
  // With the lowest left wall at -2, the first text stands at -5 and the one for section 0 at
  // -6.5.
  double y = low - 3.0 * kTextHeight;
  w.Text(0.0, y, "cutter radius " + MessageNumberText(radius) + " mm; height " +
                     MessageNumberText(s.guideHeight * 1e3) + " mm");
  for (int i = 0; i < sections; ++i) {
    y -= 1.5 * kTextHeight;
    std::string line = "section " + std::to_string(i) + ": width " +
                       MessageNumberText(s.sectionWidth[static_cast<std::size_t>(i)] * 1e3) + " mm, length " +
                       MessageNumberText(s.sectionLength[static_cast<std::size_t>(i)] * 1e3) + " mm";
    // offset[i - 1] is the shift from section i - 1 to section i, so section 0 has none.
    if (i > 0) line += ", offset " + MessageNumberText(s.offset[static_cast<std::size_t>(i) - 1] * 1e3) + " mm";
    w.Text(0.0, y, line);
  }
}

// The tables, blocks and objects every DXF 2000 file carries, around the entities.
void WriteDocument(DL_Dxf& dxf, DL_WriterA& out, const StructureDescription& s, double radius) {
  dxf.writeHeader(out);
  out.sectionEnd();
  out.sectionTables();
  dxf.writeVPort(out);
  out.tableLinetypes(3);
  dxf.writeLinetype(out, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(out, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(out, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  out.tableEnd();
  // The count given here matches the layers written by the loop, whose names are the ones the
  // entities use; a new layer needs both changed.
  out.tableLayers(4);
  for (const char* layer : {"0", "WALLS", "PORTS", "TEXT"}) {
    dxf.writeLayer(out, DL_LayerData(layer, 0), DL_Attributes("", 7, 100, "CONTINUOUS", 1.0));
  }
  out.tableEnd();
  out.tableStyle(1);
  dxf.writeStyle(out, DL_StyleData("STANDARD", 0, 0.0, 1.0, 0.0, 0, kTextHeight, "txt", ""));
  out.tableEnd();
  dxf.writeView(out);
  dxf.writeUcs(out);
  out.tableAppid(1);
  dxf.writeAppid(out, "ACAD");
  out.tableEnd();
  dxf.writeDimStyle(out, 1.0, 1.0, 1.0, 1.0, kTextHeight);
  dxf.writeBlockRecord(out);
  out.tableEnd();
  out.sectionEnd();
  out.sectionBlocks();
  dxf.writeBlock(out, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(out, "*Model_Space");
  dxf.writeBlock(out, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(out, "*Paper_Space");
  dxf.writeBlock(out, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(out, "*Paper_Space0");
  out.sectionEnd();
  out.sectionEntities();
  OutlineWriter writer(dxf, out);
  WriteOutline(writer, s, radius);
  out.sectionEnd();
  dxf.writeObjects(out);
  dxf.writeObjectsEnd(out);
  out.dxfEOF();
}

}  // namespace

std::optional<std::string> MilledDrawingText(const StructureDescription& structure, double cornerRadiusMm,
                                             std::string& error) {
  // The library writes to a file only: a private one in the temporary folder, read back and removed.
  static std::atomic<int> serial{0};
  // The process id keeps concurrent processes apart and the counter keeps calls within one process
  // apart, so no two drawings share a scratch file.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("korvane-drawing-" + std::to_string(getpid()) + "-" +
                                         std::to_string(serial.fetch_add(1)) + ".dxf");
  {
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> out(dxf.out(scratch.c_str(), DL_Codes::AC1015));
    if (!out) {
      error = "cannot create a scratch file in " + scratch.parent_path().string();
      return std::nullopt;
    }
    WriteDocument(dxf, *out, structure, cornerRadiusMm);
    // Closing puts the buffered output into the file before it is read below.
    out->close();
  }
  std::ifstream in(scratch, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The overload with an error code does not throw, so a scratch file that cannot be removed does
  // not cost the caller the drawing.
  std::error_code ignored;
  std::filesystem::remove(scratch, ignored);
  // A written drawing has at least its header, so empty text means that the file could not be
  // written or read back.
  if (text.empty()) {
    error = "the drawing could not be written";
    return std::nullopt;
  }
  return text;
}

}  // namespace korvane
