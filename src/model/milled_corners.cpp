#include "model/milled_corners.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/number_text.h"

namespace korvane {

namespace {

// Walls closer than this are flush (the solver's own tolerance for equal edges).
constexpr double kFlush = 1e-10;

std::string Mm(double metres) { return MessageNumberText(metres * 1e3) + " mm"; }

void Refuse(MessageSink& sink, const std::string& text) { sink.Report(Message{text, kAnalysisCaption, {}}); }

// Integral of radius - sqrt(radius^2 - (radius - s)^2) over s in [s0, s1] within [0, radius].
double FilletIntegral(double radius, double s0, double s1) {
  auto circle = [radius](double s) {  // integral of sqrt(R^2 - u^2) du up to u = R - s
    const double u = std::clamp(radius - s, -radius, radius);
    return 0.5 * (u * std::sqrt(std::max(0.0, radius * radius - u * u)) + radius * radius * std::asin(u / radius));
  };
  return radius * (s1 - s0) + (circle(s1) - circle(s0));
}

// The rounded regions of one section: the corners at its start and at its end.
struct SectionCorners {
  const MilledCorner* startLeft = nullptr;
  const MilledCorner* startRight = nullptr;
  const MilledCorner* endLeft = nullptr;
  const MilledCorner* endRight = nullptr;
  bool start() const { return startLeft || startRight; }
  bool end() const { return endLeft || endRight; }
};

// One section of the staircase: its width, length and how far its left wall stands inside the left
// wall of the section it belongs to.
struct Piece {
  int source = 0;
  double inset = 0.0;
  double width = 0.0;
  double length = 0.0;
};

double MeanDepth(const MilledCorner* corner, double s0, double s1) {
  return corner ? MeanFilletDepth(*corner, s0, s1) : 0.0;
}

}  // namespace

double StepBound(double radius, int k, int steps) {
  if (k >= steps) return radius;
  const double angle = 0.5 * std::numbers::pi * k / steps;
  return radius * (1.0 - std::cos(angle));
}

double FilletDepth(const MilledCorner& corner, double s) {
  const double r = corner.radius;
  if (s < 0.0 || s >= r) return 0.0;
  const double u = r - s;
  return std::min(corner.height, r - std::sqrt(std::max(0.0, r * r - u * u)));
}

double MeanFilletDepth(const MilledCorner& corner, double s0, double s1) {
  const double r = corner.radius;
  s0 = std::clamp(s0, 0.0, r);
  s1 = std::clamp(s1, 0.0, r);
  if (!(s1 > s0)) return FilletDepth(corner, s0);
  // The fillet reaches the window's edge (depth = height) up to sCut from the face.
  const double h = std::min(corner.height, r);
  const double sCut = r - std::sqrt(std::max(0.0, 2.0 * r * h - h * h));
  double area = 0.0;
  if (s0 < sCut) area += corner.height * (std::min(s1, sCut) - s0);
  if (s1 > sCut) area += FilletIntegral(r, std::max(s0, sCut), s1);
  return area / (s1 - s0);
}

std::vector<MilledCorner> FindMilledCorners(const StructureDescription& s, double radius) {
  std::vector<MilledCorner> corners;
  if (!(radius > 0.0)) return corners;
  double left = 0.0;  // left wall of section d, from that of section 0
  for (int d = 0; d < s.cascadeCount; ++d) {
    const double nextLeft = left + s.offset[d];
    const double right = left + s.sectionWidth[d];
    const double nextRight = nextLeft + s.sectionWidth[d + 1];
    auto add = [&](double before, double after, CornerSide side, bool inwardIsUp) {
      // The wall of the narrower side stands inside the other's by the step's height.
      const double step = inwardIsUp ? after - before : before - after;
      if (std::abs(step) <= kFlush) return;
      const bool inBefore = step > 0.0;
      corners.push_back(MilledCorner{d, inBefore ? d : d + 1, inBefore ? CornerEnd::end : CornerEnd::start, side,
                                     radius, std::abs(step)});
    };
    add(left, nextLeft, CornerSide::left, true);
    add(right, nextRight, CornerSide::right, false);
    left = nextLeft;
  }
  return corners;
}

bool ApplyMilledCorners(StructureDescription& s, double radiusMm, int steps, MessageSink& sink) {
  const double radius = radiusMm * 1e-3;
  if (!(radius > 0.0)) return true;
  const std::vector<MilledCorner> corners = FindMilledCorners(s, radius);
  const int sectionCount = s.cascadeCount + 1;
  std::vector<SectionCorners> at(static_cast<std::size_t>(sectionCount));
  for (const MilledCorner& c : corners) {
    SectionCorners& sc = at[static_cast<std::size_t>(c.section)];
    const bool left = c.side == CornerSide::left;
    if (c.end == CornerEnd::start) (left ? sc.startLeft : sc.startRight) = &c;
    else (left ? sc.endLeft : sc.endRight) = &c;
  }

  // The cutter passes through every window that has a rounded corner beside it.
  const std::string radiusText = "the corner radius " + Mm(radius);
  double left = 0.0;
  for (int d = 0; d < s.cascadeCount; ++d) {
    const double nextLeft = left + s.offset[d];
    const double low = std::max(left, nextLeft);
    const double high = std::min(left + s.sectionWidth[d], nextLeft + s.sectionWidth[d + 1]);
    const bool rounded = std::any_of(corners.begin(), corners.end(), [d](const MilledCorner& c) { return c.junction == d; });
    if (rounded && high - low < 2.0 * radius - kFlush) {
      Refuse(sink, "Junction " + std::to_string(d) + ": its window (" + Mm(high - low) +
                       ") is narrower than the cutter's diameter (" + Mm(2.0 * radius) + ")");
      return false;
    }
    left = nextLeft;
  }
  for (int i = 0; i < sectionCount; ++i) {
    const SectionCorners& sc = at[static_cast<std::size_t>(i)];
    const double length = s.sectionLength[static_cast<std::size_t>(i)];
    if (sc.start() && sc.end() && 2.0 * radius > length + kFlush) {
      Refuse(sink, "Junctions " + std::to_string(i - 1) + " and " + std::to_string(i) + ": " + radiusText +
                       " is more than half the length of section " + std::to_string(i) + " (" + Mm(length) +
                       ") between them");
      return false;
    }
    if ((sc.start() != sc.end()) && radius > length + kFlush) {
      const int junction = sc.start() ? i - 1 : i;
      Refuse(sink, "Junction " + std::to_string(junction) + ": " + radiusText + " is more than the length of section " +
                       std::to_string(i) + " (" + Mm(length) + ")");
      return false;
    }
  }

  // The staircase, section by section, in the order of the guide: step k spans the distances from
  // the face that the arc between the angles k and k + 1 of `steps` equal angles covers.
  std::vector<double> bounds(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) bounds[static_cast<std::size_t>(k)] = StepBound(radius, k, steps);
  std::vector<Piece> pieces;
  for (int i = 0; i < sectionCount; ++i) {
    const SectionCorners& sc = at[static_cast<std::size_t>(i)];
    const double width = s.sectionWidth[static_cast<std::size_t>(i)];
    double middle = s.sectionLength[static_cast<std::size_t>(i)];
    auto step = [&](const MilledCorner* l, const MilledCorner* r, double s0, double s1) {
      const double inset = MeanDepth(l, s0, s1);
      pieces.push_back(Piece{i, inset, width - inset - MeanDepth(r, s0, s1), s1 - s0});
    };
    if (sc.start()) {
      middle -= radius;
      for (int k = 0; k < steps; ++k) step(sc.startLeft, sc.startRight, bounds[k], bounds[k + 1]);
    }
    if (sc.end()) middle -= radius;
    const std::size_t middleAt = pieces.size();
    pieces.push_back(Piece{i, 0.0, width, std::max(0.0, middle)});
    if (sc.end()) {
      for (int k = steps - 1; k >= 0; --k) step(sc.endLeft, sc.endRight, bounds[k], bounds[k + 1]);
    }
    // A section rounded over its whole length keeps no middle of its own (no zero-length section),
    // unless it is a port, whose plane stays where it was.
    if (!(middle > kFlush) && i != 0 && i != sectionCount - 1) {
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(middleAt));
    }
  }

  // Ports keep their planes: the outer end of section 0 and of the last section stay where they were.
  StructureDescription out = s;
  const std::size_t count = pieces.size();
  out.sectionWidth.assign(count, 0.0);
  out.sectionLength.assign(count, 0.0);
  out.offset.assign(count - 1, 0.0);
  out.lines.section.assign(count, 0);
  out.lines.offset.assign(count - 1, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const Piece& p = pieces[k];
    out.sectionWidth[k] = p.width;
    out.sectionLength[k] = p.length;
    const auto source = static_cast<std::size_t>(p.source);
    if (source < s.lines.section.size()) out.lines.section[k] = s.lines.section[source];
    if (k + 1 == count) break;
    const Piece& next = pieces[k + 1];
    if (next.source == p.source) {
      out.offset[k] = next.inset - p.inset;
    } else {
      out.offset[k] = s.offset[source] + next.inset - p.inset;
      if (source < s.lines.offset.size()) out.lines.offset[k] = s.lines.offset[source];
    }
  }
  out.discontinuityCount = static_cast<int>(count) - 1;
  out.cascadeCount = out.discontinuityCount;
  s = std::move(out);
  return true;
}

}  // namespace korvane
