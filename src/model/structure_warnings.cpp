#include "model/structure_warnings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "base/message_sink.h"
#include "base/number_text.h"
#include "model/extended_counts.h"
#include "solver/constants.h"
#include "solver/modal_constants.h"

namespace korvane {

namespace {

// Thresholds of the rules (in the file's units).
constexpr double kSmallestLikelyDimensionMm = 1.0;  // every width below it: probably metres or inches
constexpr double kHeightToWidthFloor = 0.1;         // a height below 1 mm and this fraction of the widest width
constexpr double kHighestLikelyFrequencyGHz = 1000.0;
constexpr double kHighestLikelyConductivity = 100.0;  // units of 1e7 S/m; copper is 5.8
constexpr double kHighestLikelyTemperature = 150.0;   // degrees Celsius
constexpr double kLowestLikelyPressure = 500.0;       // mm Hg
constexpr double kHighestLikelyPressure = 900.0;
constexpr double kMillimetresPerInch = 25.4;

// A real for a warning, with up to `digits` significant digits.
std::string Number(double value, int digits = 12) { return SignificantNumberText(value, digits); }

// A frequency (Hz) in GHz, or words for one too large for a double.
std::string GigahertzText(double hertz) {
  return std::isfinite(hertz) ? Number(hertz * 1e-9, 4) + " GHz" : "beyond every frequency";
}

long long LineAt(const std::vector<long long>& lines, long long index) {
  return index >= 0 && index < static_cast<long long>(lines.size()) ? lines[index] : 0;
}

// Speed of light in vacuum (m/s), from the constants the analysis uses.
double VacuumSpeed() { return 1.0 / std::sqrt(kEpsilon0 * kMu0); }

void GluedTextWarnings(const StructureDescription& s, std::vector<StructureWarning>& warnings) {
  for (const GluedText& glued : s.gluedTexts) {
    std::string text = glued.field + ": \"" + glued.number + glued.text + "\" is read as " + glued.number +
                       " and the \"" + glued.text + "\" glued to it is ignored";
    const char first = glued.text.empty() ? ' ' : glued.text.front();
    if (first == 'O' || first == 'o') {
      text += " (a letter O where a zero was meant?)";
    } else if (first == 'l' || first == 'I') {
      text += " (a letter " + std::string(1, first) + " where a one was meant?)";
    } else if (first == ',') {
      text += " (a decimal comma? numbers take a decimal point)";
    } else {
      text += " (separate text from the number by a space)";
    }
    warnings.push_back({WarningKind::kGluedText, glued.line, text});
  }
}

// True when a guide of width a (m) carries the sweep's centre f (Hz) in its TE10 band (between the
// TE10 and TE20 cutoffs), as a waveguide filter's guides do.
bool CarriesInFundamentalBand(double a, double f) {
  const double cutoff = VacuumSpeed() / (2.0 * a);
  return f >= cutoff && f < 2.0 * cutoff;
}

void DimensionWarnings(const StructureDescription& s, std::vector<StructureWarning>& warnings) {
  const std::size_t sections = s.sectionWidth.size();
  if (sections == 0) return;
  const std::size_t widest =
      static_cast<std::size_t>(std::max_element(s.sectionWidth.begin(), s.sectionWidth.end()) - s.sectionWidth.begin());
  const double widestMm = s.sectionWidth[widest] * 1000.0;
  const double highest = std::max(s.startFrequency, s.stopFrequency);
  const double centre = 0.5 * (s.startFrequency + s.stopFrequency);

  if (widestMm > 0.0 && widestMm < kSmallestLikelyDimensionMm) {
    const double cutoff = VacuumSpeed() / (2.0 * s.sectionWidth[widest]);
    if (highest < cutoff) {
      const double asMetres = widestMm * 1000.0;
      const double asInches = widestMm * kMillimetresPerInch;
      const bool metres = CarriesInFundamentalBand(asMetres * 1e-3, centre);
      const bool inches = CarriesInFundamentalBand(asInches * 1e-3, centre);
      std::string meant = "widths are read in mm";
      if (metres && !inches) {
        meant += "; given in metres, the widest would be " + Number(asMetres) + " mm";
      } else if (inches && !metres) {
        meant += "; given in inches, the widest would be " + Number(asInches, 6) + " mm";
      } else if (metres && inches) {
        meant += "; given in metres, the widest would be " + Number(asMetres) + " mm, in inches " +
                 Number(asInches, 6) + " mm";
      }
      warnings.push_back({WarningKind::kDimensionUnits, LineAt(s.lines.section, static_cast<long long>(widest)),
                          "every section width is below 1 mm and the whole sweep lies below the cutoff of the "
                          "widest, section " +
                              IntegerText(static_cast<long long>(widest)) + " (" + Number(widestMm) + " mm, cutoff " +
                              GigahertzText(cutoff) + "): " + meant});
    }
  }

  const double heightMm = s.guideHeight * 1000.0;
  if (heightMm > 0.0 && heightMm < kSmallestLikelyDimensionMm && heightMm < kHeightToWidthFloor * widestMm) {
    const double asMetres = heightMm * 1000.0;
    const double asInches = heightMm * kMillimetresPerInch;
    const auto likely = [&](double mm) { return mm >= kHeightToWidthFloor * widestMm && mm <= widestMm; };
    std::string meant = "it is read in mm";
    if (likely(asMetres) && !likely(asInches)) {
      meant += "; given in metres, it would be " + Number(asMetres) + " mm";
    } else if (likely(asInches) && !likely(asMetres)) {
      meant += "; given in inches, it would be " + Number(asInches, 6) + " mm";
    } else if (likely(asMetres) && likely(asInches)) {
      meant += "; given in metres, it would be " + Number(asMetres) + " mm, in inches " + Number(asInches, 6) + " mm";
    }
    warnings.push_back({WarningKind::kHeightUnits, s.lines.guideHeight,
                        "guide height " + Number(heightMm) +
                            " mm is below 1 mm and below a tenth of the widest "
                            "section (" +
                            Number(widestMm) + " mm): " + meant});
  }
}

void FrequencyWarnings(const StructureDescription& s, std::vector<StructureWarning>& warnings) {
  const double start = s.startFrequency * 1e-9;
  const double stop = s.stopFrequency * 1e-9;
  const double highest = std::max(start, stop);
  // The file's GHz, turned into Hz and back, may exceed the threshold by a rounding.
  if (!(highest > kHighestLikelyFrequencyGHz * (1.0 + 1e-12)) || !std::isfinite(highest)) return;
  struct Unit {
    const char* name;
    double perGHz;
  };
  const Unit units[] = {{"MHz", 1e3}, {"kHz", 1e6}, {"Hz", 1e9}};
  std::string meant = "frequencies are read in GHz";
  for (const Unit& unit : units) {
    if (highest / unit.perGHz <= kHighestLikelyFrequencyGHz) {
      meant += "; given in " + std::string(unit.name) + ", the sweep would be " + Number(start / unit.perGHz) + " to " +
               Number(stop / unit.perGHz) + " GHz";
      break;
    }
  }
  const long long line = start >= stop ? s.lines.startFrequency : s.lines.stopFrequency;
  warnings.push_back(
      {WarningKind::kFrequencyUnits, line, "the sweep reaches " + Number(highest) + " GHz, above 1 THz: " + meant});
}

void MaterialWarnings(const StructureDescription& s, std::vector<StructureWarning>& warnings) {
  if (s.conductivity > kHighestLikelyConductivity) {
    warnings.push_back({WarningKind::kConductivityUnits, s.lines.conductivity,
                        "conductivity " + Number(s.conductivity) +
                            " is above 100: it is read in units of 1e7 S/m (copper is 5.8); given in S/m, it would "
                            "be " +
                            Number(s.conductivity * 1e-7)});
  }
  if (s.temperature > kHighestLikelyTemperature) {
    std::string text = "temperature " + Number(s.temperature) + " °C is above 150 °C";
    const double fromKelvin = s.temperature - 273.15;
    const double fromFahrenheit = (s.temperature - 32.0) * 5.0 / 9.0;
    const auto likely = [](double celsius) { return celsius >= -100.0 && celsius <= kHighestLikelyTemperature; };
    if (likely(fromKelvin)) {
      text += "; given in kelvin, it would be " + Number(fromKelvin, 6) + " °C";
    } else if (likely(fromFahrenheit)) {
      text += "; given in °F, it would be " + Number(fromFahrenheit, 4) + " °C";
    }
    warnings.push_back({WarningKind::kTemperature, s.lines.temperature, text});
  }
  // A pressure of 0 with a humidity of 0 is the file's way of asking for a permittivity of exactly 1.
  const bool vacuum = s.pressure == 0.0 && s.relativeHumidity == 0.0;
  if (!vacuum && (s.pressure < kLowestLikelyPressure || s.pressure > kHighestLikelyPressure)) {
    struct Unit {
      const char* name;
      double mmHgPerUnit;
    };
    const Unit units[] = {{"hPa (mbar)", 0.750062}, {"kPa", 7.50062}, {"Pa", 0.00750062},         {"bar", 750.062},
                          {"atm", 760.0},           {"psi", 51.7149}, {"inches of mercury", 25.4}};
    std::string text = "air pressure " + Number(s.pressure) + " mm Hg is outside 500 to 900 mm Hg (760 at sea level)";
    for (const Unit& unit : units) {
      const double mmHg = s.pressure * unit.mmHgPerUnit;
      if (mmHg >= kLowestLikelyPressure && mmHg <= kHighestLikelyPressure) {
        text += "; given in " + std::string(unit.name) + ", it would be " + Number(mmHg, 4) + " mm Hg";
        break;
      }
    }
    warnings.push_back({WarningKind::kPressure, s.lines.pressure, text});
  }
}

// The sweep points of the prepared structure below the TE10 cutoff of section i (as analysed), as
// the analysis decides it: the squared propagation constant is not positive.
struct CutoffCount {
  long long below = 0;           // points below the cutoff
  double cutoffHz = 0.0;         // the TE10 cutoff frequency of the guide
  double firstPhysicalHz = 0.0;  // the lowest sweep frequency above it (when below < all points)
};

CutoffCount CountBelowCutoff(const StructureDescription& p, int section) {
  const double speed = 1.0 / std::sqrt(kEpsilon0 * p.fillingPermittivity * kMu0);
  const auto below = [&](long long n) {
    const double wavenumber = (2.0 * kPi * SweepFrequency(p, n)) / speed;
    return !(ModalBetaSquared(section, 1, wavenumber, p.sectionWidth.data()) > 0.0);
  };
  const long long last = p.intervalCount;
  CutoffCount count;
  count.cutoffHz = speed / (2.0 * p.sectionWidth[section]);
  const bool firstBelow = below(0);
  const bool lastBelow = below(last);
  if (firstBelow == lastBelow) {
    // The sweep is linear in n, so the points below the cutoff are a run at one end of it.
    count.below = firstBelow ? last + 1 : 0;
    count.firstPhysicalHz = std::min(SweepFrequency(p, 0), SweepFrequency(p, last));
    return count;
  }
  // The first n whose state differs from point 0's.
  long long low = 0;
  long long high = last;
  while (high - low > 1) {
    const long long middle = low + (high - low) / 2;
    (below(middle) == firstBelow ? low : high) = middle;
  }
  count.below = firstBelow ? high : last + 1 - high;
  count.firstPhysicalHz = firstBelow ? SweepFrequency(p, high) : SweepFrequency(p, low);
  return count;
}

void CutoffWarnings(const StructureDescription& p, std::vector<StructureWarning>& warnings) {
  if (p.intervalCount < 0) return;
  const bool reversed = p.portOrder == 2;
  const long long n = p.discontinuityCount;
  const long long points = static_cast<long long>(p.intervalCount) + 1;
  struct Guide {
    const char* name;
    int section;  // as analysed
  };
  const Guide guides[] = {{"input", 0}, {"output", p.cascadeCount}};
  for (int g = 0; g < 2; ++g) {
    const Guide& guide = guides[g];
    if (g == 1 && p.sectionWidth[guide.section] == p.sectionWidth[0]) continue;  // the same cutoff: said once
    const CutoffCount count = CountBelowCutoff(p, guide.section);
    if (count.below == 0) continue;
    const long long fileSection = reversed ? n - guide.section : guide.section;
    const bool both = g == 0 && p.cascadeCount > 0 && p.sectionWidth[p.cascadeCount] == p.sectionWidth[0];
    std::string text = both ? "the input and output guides (sections " + IntegerText(fileSection) + " and " +
                                  IntegerText(reversed ? n - p.cascadeCount : p.cascadeCount) + ", "
                            : "the " + std::string(guide.name) + " guide (section " + IntegerText(fileSection) + ", ";
    text += Number(p.sectionWidth[guide.section] / p.thermalFactor * 1000.0) + " mm wide) " +
            (both ? "have their" : "has its") + " TE10 cutoff at " + Number(count.cutoffHz * 1e-9, 6) + " GHz: ";
    if (count.below == points) {
      text += points == 1
                  ? "the sweep's only point lies below it: its values have no physical meaning"
                  : "all " + IntegerText(points) + " sweep points lie below it: no value has a physical meaning";
    } else {
      text += IntegerText(count.below) + " of the " + IntegerText(points) +
              " sweep points lie below it, where the values have no physical meaning; they are physical from " +
              Number(count.firstPhysicalHz * 1e-9, 6) + " GHz up";
    }
    warnings.push_back({WarningKind::kBelowCutoff, LineAt(p.lines.section, fileSection), text});
  }
}

// Every discontinuity centred: the structure excites the odd modes TE10, TE30, ... alone.
bool AllCentred(const StructureDescription& p) {
  for (int d = 0; d < p.discontinuityCount; ++d) {
    const double centred = (p.sectionWidth[d] - p.sectionWidth[d + 1]) * 0.5;
    if (std::fabs(p.offset[d] - centred) > kEqualityTolerance) return false;
  }
  return true;
}

// The first higher mode the analysis carries (TE20, or TE30 when every discontinuity is centred)
// propagating at a port within the sweep: the fundamental mode's S-parameters then no longer hold
// all the power, and a filter is not meant to be used there.
void HigherModeWarnings(const StructureDescription& p, std::vector<StructureWarning>& warnings) {
  if (p.intervalCount < 0 || p.modeCount < 2) return;
  const int mode = AllCentred(p) ? 3 : 2;
  const double speed = 1.0 / std::sqrt(kEpsilon0 * p.fillingPermittivity * kMu0);
  const double highest = std::max(SweepFrequency(p, 0), SweepFrequency(p, p.intervalCount));
  const bool reversed = p.portOrder == 2;
  const long long n = p.discontinuityCount;
  const long long points = static_cast<long long>(p.intervalCount) + 1;
  // The wider port's mode propagates first; the narrower one's is said only where it differs.
  const int ports[] = {0, p.cascadeCount};
  for (int g = 0; g < 2; ++g) {
    const int section = ports[g];
    if (g == 1 && p.sectionWidth[section] == p.sectionWidth[0]) continue;
    const double cutoffHz = mode * speed / (2.0 * p.sectionWidth[section]);
    if (!(highest > cutoffHz)) continue;
    long long above = 0;
    for (long long i = 0; i < points; ++i) above += SweepFrequency(p, i) > cutoffHz ? 1 : 0;
    const long long fileSection = reversed ? n - section : section;
    warnings.push_back(
        {WarningKind::kHigherModePropagates, LineAt(p.lines.section, fileSection),
         "TE" + IntegerText(mode) + "0, which the analysis carries, propagates in the " +
             (g == 0 ? "input" : "output") + " guide (section " + IntegerText(fileSection) + ", " +
             Number(p.sectionWidth[section] / p.thermalFactor * 1000.0) + " mm wide) from " +
             Number(cutoffHz * 1e-9, 6) + " GHz: " + IntegerText(above) + " of the " + IntegerText(points) +
             " sweep points lie above it, where it takes power that the fundamental mode's S-parameters do "
             "not show"});
  }
}

// The kernel must resolve the finest basis function on each aperture: the kernel's highest mode
// (mode number m(K) across the wider section of width A) must vary at least as fast as the highest
// basis function (m(B) across the aperture of width w), m(K) / A >= m(B) / w, with m(k) = 2k - 1
// when every discontinuity is centred (odd modes only) and k otherwise.
void KernelWarnings(const StructureDescription& p, std::vector<StructureWarning>& warnings) {
  const bool symmetric = AllCentred(p);
  const double highestBasis = symmetric ? 2.0 * p.basisCount - 1.0 : p.basisCount;
  double worstNeed = 0.0;
  int worst = -1;
  double worstAperture = 0.0;
  for (int d = 0; d < p.cascadeCount; ++d) {
    const double a0 = p.sectionWidth[d];
    const double a1 = p.sectionWidth[d + 1];
    const double off = p.offset[d];
    const double aperture = std::min(off + a1, a0) - std::max(off, 0.0);
    if (!(aperture > 0.0)) continue;  // the geometry message concerns it
    // A jog or a stub (an aperture narrower than both guides): the analysis's kernel check warns of
    // it, with the bound at which its kernel system turns singular.
    if (aperture < std::min(a0, a1) - kEqualityTolerance) continue;
    const double highestKernel = highestBasis * std::max(a0, a1) / aperture;
    // The smallest K with m(K) >= highestKernel (a hair below it counts, against rounding).
    const double need = std::ceil((symmetric ? (highestKernel + 1.0) * 0.5 : highestKernel) - 1e-9);
    if (need > worstNeed) {
      worstNeed = need;
      worst = d;
      worstAperture = aperture;
    }
  }
  if (worst < 0 || worstNeed <= p.kernelCount) return;
  // An aperture so narrow that no count of the file format resolves it needs more than any count.
  const std::string need = worstNeed <= 1e15 ? Number(worstNeed, 16) : "more than any count allows";
  const bool reversed = p.portOrder == 2;
  const long long fileIndex = reversed ? static_cast<long long>(p.discontinuityCount) - 1 - worst : worst;
  const double toFileMm = 1000.0 / p.thermalFactor;
  warnings.push_back({WarningKind::kKernelTooSmall, p.lines.kernelCount,
                      "number of kernel elements " + IntegerText(p.kernelCount) + " is too small for discontinuity " +
                          IntegerText(fileIndex) + " (an aperture of " + Number(worstAperture * toFileMm, 6) +
                          " mm between sections " + Number(p.sectionWidth[worst] * toFileMm, 6) + " and " +
                          Number(p.sectionWidth[worst + 1] * toFileMm, 6) +
                          " mm wide): for the kernel's modes to resolve the finest of the " +
                          IntegerText(p.basisCount) + " basis functions on it, it needs at least " + need});
}

// A section of length zero between two junctions (an iris of zero thickness): the default analysis
// carries the field through it on the kept modes alone, which leaves its results neither passive
// nor reciprocal; the extended analysis joins the guides on either side through the iris's window.
void ZeroLengthIrisWarnings(const StructureDescription& p, std::vector<StructureWarning>& warnings) {
  const bool reversed = p.portOrder == 2;
  const long long n = p.discontinuityCount;
  for (int i = 1; i < p.cascadeCount; ++i) {
    if (p.sectionLength[i] != 0.0) continue;
    const long long fileSection = reversed ? n - i : i;
    warnings.push_back({WarningKind::kZeroLengthIris, LineAt(p.lines.section, fileSection),
                        "section " + IntegerText(fileSection) + " (" +
                            Number(p.sectionWidth[i] / p.thermalFactor * 1000.0) +
                            " mm wide) has length 0 between two discontinuities: the analysis at the file's counts "
                            "carries the field through it on its kept modes alone, so its results may be neither "
                            "passive nor reciprocal; --extended treats it as an iris of zero thickness, one "
                            "junction through the common window of the sections on either side"});
  }
}

}  // namespace

std::vector<StructureWarning> FindStructureWarnings(const StructureDescription& asRead, bool readWhole) {
  std::vector<StructureWarning> warnings;
  GluedTextWarnings(asRead, warnings);
  if (!readWhole) return warnings;
  DimensionWarnings(asRead, warnings);
  FrequencyWarnings(asRead, warnings);
  MaterialWarnings(asRead, warnings);
  if (asRead.intervalCount < 0) {
    warnings.push_back({WarningKind::kNoSweepPoint, asRead.lines.intervalCount,
                        "number of frequency intervals " + IntegerText(asRead.intervalCount) +
                            " is below 0: the sweep has no point (it has M + 1 points; M = 0 analyses the start "
                            "frequency alone)"});
  }

  // The rules on the analysis itself: only for a structure an analysis would run, on the default path
  // or, for counts that only the extended analysis takes (a designed filter), on the extended one,
  // which chooses each junction's kernel count itself.
  CollectingMessageSink quiet;
  const bool defaultPath = CheckStructureLimits(asRead, quiet);
  std::optional<PreparedStructure> prepared;
  if (defaultPath) {
    prepared = PrepareStructure(asRead, quiet);
  } else if (quiet.messages.size() == 1 && std::holds_alternative<CountsOverCapacity>(quiet.messages.front().facts)) {
    StructureDescription extended = asRead;
    if (ApplyExtendedCounts(extended, std::nullopt, quiet) && CheckExtendedLimits(extended, quiet)) {
      prepared = PrepareStructure(std::move(extended), quiet);
    }
  }
  if (prepared) {
    CutoffWarnings(prepared->structure(), warnings);
    HigherModeWarnings(prepared->structure(), warnings);
    if (defaultPath) KernelWarnings(prepared->structure(), warnings);
    if (defaultPath) ZeroLengthIrisWarnings(prepared->structure(), warnings);
  }
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const StructureWarning& a, const StructureWarning& b) { return a.line < b.line; });
  return warnings;
}

}  // namespace korvane
