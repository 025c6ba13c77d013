/*
 * Writes a sweep as 2-port Touchstone text in two passes over a point store. The first pass only
 * counts, since the header states how many points were left out or merged and comes before the
 * data. The second produces the text in pieces for a file or a string. Both go through the same
 * visitor, which drops unusable points, brings the rest into ascending frequency and merges those
 * that would print alike. The incremental writer collects points and their direction first, and
 * does all of this when it is finished.
 */
#include "formats/touchstone_writer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/two_port.h"
#include "base/number_text.h"
#include "formats/comment_text.h"
#include "formats/output_file.h"
#include "formats/results_file.h"

namespace korvane {

namespace {

// Digits after the point of every value in exponent form ("8.181307075198e-01").
constexpr int kExponentDecimals = 12;

// Text is handed on in pieces of about this size.
constexpr std::size_t kChunkSize = 1 << 16;

using TextOut = std::function<void(std::string_view)>;
using PointVisit = std::function<void(const std::string& frequency, const PointResult& point)>;

// How the frequencies of a store's points run, in their order.
enum class Direction { kAscending, kDescending, kUnordered };

// A sweep of one point, or one that stays at a single frequency, satisfies both flags and counts
// as ascending.
Direction DirectionOf(bool ascending, bool descending) {
  if (ascending) return Direction::kAscending;
  return descending ? Direction::kDescending : Direction::kUnordered;
}

bool Finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// The propagation constants and impedances count too, because they are printed beside the
// S-parameters of the point.
bool AllFinite(const PointResult& p) {
  return Finite(p.s11) && Finite(p.s21) && Finite(p.s12) && Finite(p.s22) && Finite(p.inputPort.gamma) &&
         Finite(p.inputPort.waveImpedance) && Finite(p.outputPort.gamma) && Finite(p.outputPort.waveImpedance);
}


// A point analysed without S12 and S22 is a caller's mistake and not a property of the sweep, so
// it throws instead of being counted as left out. The index in the message is 0-based.
void RequireFullTwoPort(const PointResult& p, std::size_t index) {
  if (!p.fullTwoPort) {
    throw std::invalid_argument("point " + IntegerText(static_cast<long long>(index)) +
                                " has no S12 and S22: analyse it for the full 2-port");
  }
}

// Whether the point is written, else counts why not.
bool Selected(const PointResult& p, std::size_t index, TouchstoneCounts& counts) {
  RequireFullTwoPort(p, index);
  // The cut-off test comes first, so a cut-off point that also has non-finite values is counted
  // once, as cut off.
  if (!HasPropagatingTwoPort(p)) {
    ++counts.cutOffLeftOut;
    return false;
  }
  if (!AllFinite(p)) {
    ++counts.notFiniteLeftOut;
    return false;
  }
  return true;
}

// The selected points offered by ascending frequency, grouped by their printed frequency; one point of
// each group is written: the first offered, or (replaceEqual, a descending sweep read backward) the last
// offered of those with exactly the first one's frequency, which is the first of them in sweep order.
class FrequencyGroups {
 public:
  // Keeps references to counts and visit, so both must outlive the object. An empty visit is
  // allowed and leaves only the counting.
  FrequencyGroups(TouchstoneCounts& counts, const PointVisit& visit, bool replaceEqual)
      : counts_(counts), visit_(visit), replaceEqual_(replaceEqual) {}

  void Offer(const PointResult& p) {
    std::string text;
    AppendResultsFrequency(text, p.frequency);
    // Groups are formed by the printed text, not by the double: two frequencies that differ below
    // the last decimal would appear as equal lines, and a reader that wants rising frequencies
    // refuses those.
    if (held_ && text == keptText_) {
      ++counts_.repeatsMerged;
      // A different frequency with the same text ends the run of exact repeats, and from then on
      // the kept point is fixed.
      if (p.frequency != kept_.frequency) {
        locked_ = true;
      } else if (replaceEqual_ && !locked_) {
        // If points 5 and 6 of a descending sweep share a frequency, reading backward offers 6
        // first and then 5. Replacing leaves 5, the earlier in the sweep, as a forward pass would.
        kept_ = p;
      }
      return;
    }
    // A new text closes the group before it, which must be handed on before kept_ is overwritten.
    Finish();
    kept_ = p;
    keptText_ = std::move(text);
    held_ = true;
    locked_ = false;
  }

  // Hands on the group still held. It has to be called once more after the last offer, or the
  // highest frequency would be missing. Clearing held_ makes a further call harmless.
  void Finish() {
    if (!held_) return;
    ++counts_.pointsWritten;
    if (visit_) visit_(keptText_, kept_);
    held_ = false;
  }

 private:
  TouchstoneCounts& counts_;
  const PointVisit& visit_;
  bool replaceEqual_;
  bool held_ = false;
  bool locked_ = false;
  // A copy, because a group is completed only after further points have been read.
  PointResult kept_;
  std::string keptText_;
};

// Counts the store's points and visits those written, in the file's order. False when the store cannot
// be read.
bool VisitTouchstonePoints(const PointStore& store, Direction direction, TouchstoneCounts& counts,
                           const PointVisit& visit) {
  // Starting from zero lets each pass over the store use the same function without adding up
  // counts.
  counts = TouchstoneCounts{};
  const std::size_t n = store.size();
  PointReader reader(store);
  FrequencyGroups groups(counts, visit, direction == Direction::kDescending);
  if (direction != Direction::kUnordered) {
    const bool backward = direction == Direction::kDescending;
    for (std::size_t k = 0; k < n; ++k) {
      // For four points the backward indices are 3, 2, 1, 0, which turns a descending sweep into
      // an ascending one without sorting.
      const std::size_t i = backward ? n - 1 - k : k;
      const PointResult* p = reader.At(i, backward);
      if (p == nullptr) return false;
      if (Selected(*p, i, counts)) groups.Offer(*p);
    }
    groups.Finish();
    return true;
  }
  // Points in no order (a list of frequencies): their indices sorted by frequency, stable.
  std::vector<std::pair<double, std::size_t>> order;
  // The first run keeps a frequency and an index for each usable point instead of the point
  // itself; the points are read a second time in sorted order.
  for (std::size_t i = 0; i < n; ++i) {
    const PointResult* p = reader.At(i);
    if (p == nullptr) return false;
    if (Selected(*p, i, counts)) order.emplace_back(p->frequency, i);
  }
  // Stability matters for repeats: equal frequencies keep their store order, and since nothing is
  // replaced in this direction, the earliest point of the store is the one written.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : order) {
    const PointResult* p = reader.At(entry.second);
    if (p == nullptr) return false;
    groups.Offer(*p);
  }
  groups.Finish();
  return true;
}

// An empty line becomes a bare exclamation mark without a trailing blank.
void AppendComment(std::string& text, std::string_view line) {
  text += '!';
  if (!line.empty()) {
    text += ' ';
    text += CommentText(line);
  }
  text += '\n';
}

std::string ReferencePlanes(const ResponseSource& source) {
  const std::string nc = IntegerText(source.cascadeCount);
  std::string line = "Reference planes: outer end of section 0 (port 1) and of section " + nc + " (port 2)";
  // With port order 2 the sections are also named as the structure file counts them: 10
  // discontinuities with a cascade count of 4 give sections 10 and 6.
  if (source.portOrder == 2) {
    const int n = source.discontinuityCount;
    line += " of the chain as analysed; port order 2: the structure file's sections " + IntegerText(n) + " and " +
            IntegerText(n - source.cascadeCount);
  }
  return line;
}

// counts must come from a finished counting pass over the same points, while pointCount is the
// size of the whole sweep, including what was left out. Each of the three count lines appears only
// when its number is not zero.
void AppendHeader(std::string& text, const ResponseSource& source, const TouchstoneCounts& counts,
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
  if (!source.selfCheckLine.empty()) AppendComment(text, source.selfCheckLine);
  AppendComment(text, "Normalisation: each port to its TE10 wave impedance, given per point below in ohms");
  AppendComment(text, "Time dependence exp(+j w t); a plain guide of length L has S21 = exp(-j beta L)");
  const std::string of = " of " + IntegerText(static_cast<long long>(pointCount)) + " sweep points";
  if (counts.cutOffLeftOut > 0) {
    AppendComment(
        text, "Left out: " + IntegerText(counts.cutOffLeftOut) + of + ", where the fundamental mode is cut off at a port");
  }
  if (counts.notFiniteLeftOut > 0) {
    AppendComment(text, "Left out: " + IntegerText(counts.notFiniteLeftOut) + of + ", whose values are not finite");
  }
  if (counts.repeatsMerged > 0) {
    AppendComment(text, "Written once: " + IntegerText(counts.repeatsMerged) + of + " repeat the frequency of another");
  }
  text += "! Data is not renormalized\n";
  text += "! S-parameter uses the traveling definition\n";
  // GHz and RI have to agree with what AppendPoint prints: the frequency text from the results
  // file's formatter, and real and imaginary parts. The impedances that apply to the values are
  // those in the comments of each point.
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
  // The pairs follow in Touchstone's 2-port order S11, S21, S12, S22, the same order in which the
  // reader takes them.
  text += frequency;
  AppendPair(text, p.s11);
  AppendPair(text, p.s21);
  AppendPair(text, p.s12);
  AppendPair(text, p.s22);
  // The tables hold gamma = beta - j alpha: the engineering constant alpha + j beta has the parts
  // -im and re.
  text += "\n! Gamma";
  // With beta = 200 and alpha = 3 the stored gamma is 200 - 3j, and the pair written is 3 and 200.
  AppendPair(text, Complex{-p.inputPort.gamma.im, p.inputPort.gamma.re});
  AppendPair(text, Complex{-p.outputPort.gamma.im, p.outputPort.gamma.re});
  text += "\n! Port Impedance";
  AppendPair(text, p.inputPort.waveImpedance);
  AppendPair(text, p.outputPort.waveImpedance);
  text += '\n';
}

// The file's text after its counts pass, handed to out in pieces. False when the store cannot be read.
bool ProduceTouchstone(const PointStore& store, Direction direction, const ResponseSource& source,
                       const TouchstoneCounts& counts, const TextOut& out) {
  std::string chunk;
  AppendHeader(chunk, source, counts, store.size());
  // The second pass counts again only because the visitor does; the header already holds the
  // numbers of the first pass, and these are dropped.
  TouchstoneCounts again;
  const bool read = VisitTouchstonePoints(store, direction, again, [&](const std::string& frequency,
                                                                       const PointResult& p) {
    AppendPoint(chunk, frequency, p);
    // Handing text on in pieces bounds the memory for a long sweep. The view passed to out is good
    // only during the call, because the buffer is cleared and reused right after it.
    if (chunk.size() >= kChunkSize) {
      out(chunk);
      chunk.clear();
    }
  });
  // Passes on the remainder, which for a short sweep is the whole text, header included.
  out(chunk);
  return read;
}

// Why a store with no point to write gives no file.
const char* NothingToWrite(const PointStore& store, const TouchstoneCounts& counts) {
  if (store.size() == 0) return "the sweep has no point";
  // Nothing was written although points exist, so if none was left out for its values, all of them
  // were cut off.
  return counts.notFiniteLeftOut == 0 ? "the fundamental mode is cut off at a port at every frequency point"
                                      : "no frequency point has a propagating fundamental mode at both ports and "
                                        "finite values";
}

// Reports a store that could not be read back as a failed write of the file.
bool ReportNotStored(const std::string& path, MessageSink& sink) {
  sink.Report({"Error writing the Touchstone file\n" + path, kTwoPortCaption});
  return false;
}

bool WriteTouchstone(const std::string& path, const PointStore& store, Direction direction,
                     const ResponseSource& source, MessageSink& sink) {
  TouchstoneCounts counts;
  // The null visit makes this a pure counting pass.
  if (!VisitTouchstonePoints(store, direction, counts, nullptr)) return ReportNotStored(path, sink);
  // Decided before the output file is created, so a sweep with nothing to write never gets that
  // far.
  if (counts.pointsWritten == 0) {
    sink.Report({std::string("No Touchstone file written: ") + NothingToWrite(store, counts) + "\n" + path,
                 kTwoPortCaption});
    return false;
  }
  OutputFile file;
  if (!file.Create(path, "Touchstone file", sink)) return false;
  if (!ProduceTouchstone(store, direction, source, counts, [&](std::string_view text) { file.Write(text); })) {
    // Messages from this closing go to a local sink, so the caller's sink receives just the one
    // report that follows.
    CollectingMessageSink closing;
    file.Close(closing);
    return ReportNotStored(path, sink);
  }
  return file.Close(sink);
}

// Equal neighbours leave both flags standing, so a repeated frequency does not make a sweep
// unordered: 1, 2, 2, 3 is ascending, while 1, 3, 2 clears both flags.
Direction DirectionOfPoints(const TwoPortResponse& response) {
  bool ascending = true;
  bool descending = true;
  for (std::size_t i = 1; i < response.points.size(); ++i) {
    const double before = response.points[i - 1].frequency;
    const double after = response.points[i].frequency;
    if (!(after >= before)) ascending = false;
    if (!(after <= before)) descending = false;
  }
  return DirectionOf(ascending, descending);
}

}  // namespace

TouchstoneText FormatTouchstone(const TwoPortResponse& response) {
  const HeldPoints store(response.points);
  const Direction direction = DirectionOfPoints(response);
  TouchstoneText result;
  VisitTouchstonePoints(store, direction, result.counts, nullptr);
  // With no point to write the text stays empty, without even a header, and the counts tell the
  // caller why.
  if (result.counts.pointsWritten == 0) return result;
  ProduceTouchstone(store, direction, response.source, result.counts,
                    [&](std::string_view text) { result.text += text; });
  return result;
}

// Gives the points that the file would hold, filtered, merged and in ascending frequency, without
// making any text. The values are those of the response itself, not rounded to the printed digits.
TwoPortResponse TouchstoneResponse(const TwoPortResponse& response) {
  TwoPortResponse written;
  written.source = response.source;
  TouchstoneCounts counts;
  VisitTouchstonePoints(HeldPoints(response.points), DirectionOfPoints(response), counts,
                        [&](const std::string&, const PointResult& p) { written.points.push_back(p); });
  return written;
}

bool WriteTouchstoneFile(const std::string& path, const TwoPortResponse& response, MessageSink& sink) {
  return WriteTouchstone(path, HeldPoints(response.points), DirectionOfPoints(response), response.source, sink);
}

TouchstoneWriter::TouchstoneWriter(std::string path, ResponseSource source)
    : path_(std::move(path)), source_(std::move(source)), points_(path_) {}

void TouchstoneWriter::Add(const PointResult& point) {
  // Checked before anything changes, so a point that is refused with an exception leaves the
  // writer as it was.
  RequireFullTwoPort(point, points_.size());
  // The direction is tracked while points arrive, so Finish need not read the store just to find
  // it. The first point has no predecessor and leaves both flags as they are.
  if (points_.size() > 0) {
    if (!(point.frequency >= lastFrequency_)) ascending_ = false;
    if (!(point.frequency <= lastFrequency_)) descending_ = false;
  }
  lastFrequency_ = point.frequency;
  points_.Append(point);
}

bool TouchstoneWriter::Finish(MessageSink& sink) {
  // Appended points must be flushed before they are read back for the two passes. A failure is
  // reported here, and no output file is begun.
  if (!points_.Flush()) {
    sink.Report({"Error writing the Touchstone file\n" + path_, kTwoPortCaption});
    return false;
  }
  return WriteTouchstone(path_, points_, DirectionOf(ascending_, descending_), source_, sink);
}

}  // namespace korvane
