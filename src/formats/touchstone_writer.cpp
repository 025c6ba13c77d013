#include "formats/touchstone_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "analysis/two_port.h"
#include "base/number_text.h"
#include "formats/comment_text.h"
#include "formats/output_file.h"
#include "formats/results_file.h"

namespace korvane {

namespace {

bool Finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

bool AllFinite(const PointResult& p) {
  return Finite(p.s11) && Finite(p.s21) && Finite(p.s12) && Finite(p.s22) && Finite(p.inputPort.gamma) &&
         Finite(p.inputPort.waveImpedance) && Finite(p.outputPort.gamma) && Finite(p.outputPort.waveImpedance);
}

void AppendComment(std::string& text, std::string_view line) {
  text += '!';
  if (!line.empty()) {
    text += ' ';
    text += CommentText(line);
  }
  text += '\n';
}

// Digits after the point of every value in exponent form ("8.181307075198e-01").
constexpr int kExponentDecimals = 12;

std::string ReferencePlanes(const TouchstoneSource& source) {
  const std::string nc = IntegerText(source.cascadeCount);
  std::string line = "Reference planes: outer end of section 0 (port 1) and of section " + nc + " (port 2)";
  if (source.portOrder == 2) {
    const int n = source.discontinuityCount;
    line += " of the chain as analysed; port order 2: the structure file's sections " + IntegerText(n) + " and " +
            IntegerText(n - source.cascadeCount);
  }
  return line;
}

void AppendHeader(std::string& text, const TouchstoneSource& source, const TouchstoneText& counts,
                  std::size_t pointCount) {
  std::string first = "KORVANE 2-port: fundamental mode, " + source.origin;
  if (source.fittedFromExact > 0) {
    first += "; points from a rational model fitted to " + IntegerText(source.fittedFromExact) +
             " exact points, within " + SignificantNumberText(source.fitTolerance, 6) + " of max(|S|, 1e-3)";
  }
  AppendComment(text, first);
  for (const std::string& title : source.titleLines) AppendComment(text, title);
  AppendComment(text, ReferencePlanes(source));
  AppendComment(text, CountsLineText(source.counts));
  AppendComment(text, "Normalisation: each port to its TE10 wave impedance, given per point below in ohms");
  AppendComment(text, "Time dependence exp(+j w t); a plain guide of length L has S21 = exp(-j beta L)");
  const std::string of = " of " + IntegerText(static_cast<long long>(pointCount)) + " sweep points";
  if (counts.cutOffLeftOut > 0) {
    AppendComment(text, "Left out: " + IntegerText(counts.cutOffLeftOut) + of +
                            ", where the fundamental mode is cut off at a port");
  }
  if (counts.notFiniteLeftOut > 0) {
    AppendComment(text, "Left out: " + IntegerText(counts.notFiniteLeftOut) + of + ", whose values are not finite");
  }
  if (counts.repeatsMerged > 0) {
    AppendComment(text, "Written once: " + IntegerText(counts.repeatsMerged) + of + " repeat the frequency of another");
  }
  text += "! Data is not renormalized\n";
  text += "! S-parameter uses the traveling definition\n";
  text += "# GHz S RI R 50\n";
}

void AppendPair(std::string& line, Complex z) {
  line += ' ';
  AppendExponentNumberText(line, z.re, kExponentDecimals);
  line += ' ';
  AppendExponentNumberText(line, z.im, kExponentDecimals);
}

// The data line and the two normalisation lines of one point after its frequency text.
void AppendPoint(std::string& text, const std::string& frequency, const PointResult& p) {
  text += frequency;
  AppendPair(text, p.s11);
  AppendPair(text, p.s21);
  AppendPair(text, p.s12);
  AppendPair(text, p.s22);
  // The tables hold gamma = beta - j alpha: the engineering constant alpha + j beta has the parts
  // -im and re.
  text += "\n! Gamma";
  AppendPair(text, Complex{-p.inputPort.gamma.im, p.inputPort.gamma.re});
  AppendPair(text, Complex{-p.outputPort.gamma.im, p.outputPort.gamma.re});
  text += "\n! Port Impedance";
  AppendPair(text, p.inputPort.waveImpedance);
  AppendPair(text, p.outputPort.waveImpedance);
  text += '\n';
}

}  // namespace

std::string StructureFileOrigin(const std::string& structurePath) {
  return "structure file " + std::filesystem::path(structurePath).filename().string();
}

TouchstoneSource DescribeSource(const PreparedStructure& prepared, const Characterisation& characterisation,
                                std::string origin) {
  const StructureDescription& s = prepared.structure();
  TouchstoneSource source;
  source.origin = std::move(origin);
  source.titleLines.assign(s.titleLines.begin(), s.titleLines.end());
  source.counts = CountsOf(prepared, characterisation);
  source.discontinuityCount = s.discontinuityCount;
  source.cascadeCount = s.cascadeCount;
  source.portOrder = s.portOrder;
  return source;
}

TouchstonePoints SelectTouchstonePoints(std::span<const PointResult> points) {
  TouchstonePoints selected;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& p = points[i];
    if (!p.fullTwoPort) {
      throw std::invalid_argument("point " + IntegerText(static_cast<long long>(i)) +
                                  " has no S12 and S22: analyse it for the full 2-port");
    }
    if (!HasPropagatingTwoPort(p)) {
      ++selected.cutOffLeftOut;
    } else if (!AllFinite(p)) {
      ++selected.notFiniteLeftOut;
    } else {
      order.push_back(i);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].frequency < points[b].frequency; });

  std::string previous;
  for (const std::size_t i : order) {
    std::string frequency;
    AppendResultsFrequency(frequency, points[i].frequency);
    if (!selected.order.empty() && frequency == previous) {
      ++selected.repeatsMerged;
      continue;
    }
    selected.order.push_back(i);
    previous = std::move(frequency);
  }
  return selected;
}

TouchstoneText FormatTouchstone(const TouchstoneSource& source, std::span<const PointResult> points) {
  const TouchstonePoints selected = SelectTouchstonePoints(points);
  TouchstoneText result;
  result.cutOffLeftOut = selected.cutOffLeftOut;
  result.notFiniteLeftOut = selected.notFiniteLeftOut;
  result.repeatsMerged = selected.repeatsMerged;
  std::string body;
  for (const std::size_t i : selected.order) {
    std::string frequency;
    AppendResultsFrequency(frequency, points[i].frequency);
    AppendPoint(body, frequency, points[i]);
    ++result.pointsWritten;
  }
  if (result.pointsWritten == 0) return result;
  AppendHeader(result.text, source, result, points.size());
  result.text += body;
  return result;
}

bool WriteTouchstoneFile(const std::string& path, const TouchstoneSource& source, std::span<const PointResult> points,
                         MessageSink& sink) {
  const TouchstoneText touchstone = FormatTouchstone(source, points);
  if (touchstone.pointsWritten == 0) {
    const char* why = points.empty() ? "the sweep has no point"
                      : touchstone.notFiniteLeftOut == 0
                          ? "the fundamental mode is cut off at a port at every frequency point"
                          : "no frequency point has a propagating fundamental mode at both ports and finite values";
    sink.Report({std::string("No Touchstone file written: ") + why + "\n" + path, kTwoPortCaption});
    return false;
  }
  return WriteOutputFile(path, touchstone.text, "Touchstone file", sink);
}

}  // namespace korvane
