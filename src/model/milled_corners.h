#pragma once

#include <vector>

#include "base/message_sink.h"
#include "model/structure.h"

namespace korvane {

// The steps of each rounded region when the caller gives none (docs/corners.md shows the edges of a
// WR-90 three-cavity filter against the step count).
inline constexpr int kDefaultCornerSteps = 16;
inline constexpr int kCornerStepLimit = 1000;

// Which end of a section a rounded corner stands at: where the section starts (at junction
// section - 1) or where it ends (at junction section).
enum class CornerEnd { start, end };
enum class CornerSide { left, right };

// One concave corner of the milled channel, rounded by the cutter: in section `section`, where the
// face of the narrower neighbour meets this section's wall on `side`. The fillet is a quarter circle
// of radius `radius` tangent to the wall and to the face; where the face is shorter than the radius
// (the neighbour's wall stands less than `radius` inside this one's) the fillet ends at the edge of
// the neighbour's window, `height` from the wall.
struct MilledCorner {
  int junction = 0;
  int section = 0;
  CornerEnd end = CornerEnd::end;
  CornerSide side = CornerSide::left;
  double radius = 0.0;  // m
  double height = 0.0;  // m: the step of the wall at the junction (the face's length)
};

// Where step k of `steps` across a rounded region begins, as its distance from the face (m): the
// steps cover equal angles of the quarter circle, radius (1 - cos(k pi / (2 steps))), so that they
// are finest next to the face, where the fillet's depth changes fastest.
double StepBound(double radius, int k, int steps);

// How far the rounded wall stands inside the section's wall at distance s (m) from the face:
// radius - sqrt(radius^2 - (radius - s)^2) for s in [0, radius], capped at height; 0 beyond.
double FilletDepth(const MilledCorner& corner, double s);

// The mean of FilletDepth over the distances [s0, s1] from the face (exact, from the integral).
double MeanFilletDepth(const MilledCorner& corner, double s0, double s1);

// The concave corners of sections 0 .. cascadeCount of a structure as read (metres), junction by
// junction and left before right (radius in m). None for a radius of 0, and none where two walls are flush.
std::vector<MilledCorner> FindMilledCorners(const StructureDescription& structure, double radius);

// Replaces the geometry of a structure as read (checked against its limits) by the channel as a
// cutter of radius radiusMm (mm) mills it: every rounded region (length radius next to a face) by
// `steps` sections placed by StepBound, each as wide as the rounded channel is on average over its
// length, so that each step removes the metal its stretch of the fillet holds. Offsets follow the
// walls, so a centred structure stays centred. The counts become those of the staircase and the
// sections after the cascaded ones are left out. A radius of 0 leaves the structure as it is.
// Returns false after a message naming the junction: a radius more than half the length of a
// section rounded at both ends (more than the length of one rounded at one end), or a window
// narrower than the cutter's diameter.
bool ApplyMilledCorners(StructureDescription& structure, double radiusMm, int steps, MessageSink& sink);

}  // namespace korvane
