/*
 * Checks the CSV table of a two-port sweep against the sweep it was made from. The tests sweep
 * stored structures, format the response as text and split that text into records; record 0 is the
 * header, so point i is on record i + 1. Fields are parsed back to numbers and compared with the
 * S-parameters, with a closed-form transit time or with the delay function called directly. The
 * last test covers writing the table to disk and the message when that fails.
 */
#include "formats/csv_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "post/signed_group_delay.h"
#include "solver/constants.h"
#include "support/test_support.h"
#include "two_port_sweep.h"

using namespace korvane;

namespace {

using testing_support::SweepTwoPort;
using testing_support::TestDataPath;
using testing_support::TwoPortSweep;

// The tests address the 13 columns by index: 0 is the frequency, 1 to 8 are the real and imaginary
// parts, 9 and 10 the decibels, 11 the unwrapped phase and 12 the delay. Moving a column means
// changing those indices too.
constexpr const char* kHeader =
    "freq_ghz,s11_re,s11_im,s21_re,s21_im,s12_re,s12_im,s22_re,s22_im,s11_db,s21_db,s21_phase_unwrapped_rad,"
    "group_delay_ns";

// The records of an RFC 4180 text whose fields need no quotes: every record must end with CR LF.
std::vector<std::vector<std::string>> Records(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a record without CR LF";
    // Without a line end there is no next start to go on from, so the loop must stop here; the
    // expectation above has already failed the test.
    if (end == std::string::npos) break;
    const std::string record = text.substr(start, end - start);
    // A lone CR, a lone LF or a quote inside a record would make the plain split at commas wrong.
    EXPECT_EQ(record.find_first_of("\r\n\""), std::string::npos);
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma = record.find(','); comma != std::string::npos; comma = record.find(',', from)) {
      fields.push_back(record.substr(from, comma - from));
      from = comma + 1;
    }
    // The text after the last comma is a field even when empty, so "9,," gives three fields. The
    // tests for empty phase and delay columns depend on this.
    fields.push_back(record.substr(from));
    records.push_back(fields);
    start = end + 2;
  }
  return records;
}

// The whole field has to be one number: an empty field or trailing characters fail the test.
// std::from_chars ignores the locale, so a decimal comma is not accepted.
double Number(const std::string& field) {
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(field.data(), field.data() + field.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == field.data() + field.size()) << field;
  return value;
}

// The frequency column is compared as text: GHz with exactly 12 decimals, so 9.5e9 Hz becomes
// "9.500000000000".
std::string FrequencyText(double hz) {
  char buffer[64];
  return std::string(buffer,
                     std::to_chars(buffer, buffer + sizeof buffer, hz * 1e-9, std::chars_format::fixed, 12).ptr);
}

TEST(CsvTable, OneRecordPerSweepPointWithTheValuesOfThePoint) {
  const TwoPortSweep sweep = SweepTwoPort(TestDataPath("formats/offset_lossy.iv"));
  const std::string text = FormatCsvTable(sweep.Response(""));
  const auto records = Records(text);
  ASSERT_EQ(records.size(), sweep.points.size() + 1);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), kHeader);
  for (std::size_t i = 0; i < sweep.points.size(); ++i) {
    const std::vector<std::string>& r = records[i + 1];
    const PointResult& p = sweep.points[i];
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[0], FrequencyText(p.frequency));
    // Shortest round-trip texts: each reads back to the very double.
    const double parts[] = {p.s11.re, p.s11.im, p.s21.re, p.s21.im, p.s12.re, p.s12.im, p.s22.re, p.s22.im};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Number(r[1 + k]), parts[k]) << i << " " << k;
    // Ten times the logarithm of the squared magnitude equals 20 log10 |S| and needs no square
    // root.
    EXPECT_NEAR(Number(r[9]), 10.0 * std::log10(p.s11.re * p.s11.re + p.s11.im * p.s11.im), 1e-12);
    EXPECT_NEAR(Number(r[10]), 10.0 * std::log10(p.s21.re * p.s21.re + p.s21.im * p.s21.im), 1e-12);
    // The unwrapped phase is the phase of S21 up to whole turns, and moves by less than pi per step.
    const double phase = Number(r[11]);
    // The remainder folds the difference into -pi .. pi, so a phase that is off by whole turns
    // still compares as 0.
    EXPECT_NEAR(std::remainder(phase - std::atan2(p.s21.im, p.s21.re), 2.0 * kPi), 0.0, 1e-12);
    if (i > 0) {
      // Because of the header, records[i] is the row of point i - 1.
      EXPECT_LT(std::fabs(phase - Number(records[i][11])), kPi);
    }
  }
}

// A plain guide delays by L / v_g = L k / (beta c): the signed delay is positive, with central
// differences accurate to the square of the step.
TEST(CsvTable, SignedGroupDelayOfAPlainGuideIsItsTransitTime) {
  const TwoPortSweep sweep = SweepTwoPort(TestDataPath("formats/plain_guide.iv"));
  const StructureDescription& s = sweep.prepared->structure();
  const auto records = Records(FormatCsvTable(sweep.Response("")));
  ASSERT_EQ(records.size(), sweep.points.size() + 1);
  // The first and last points are left out, as they have a neighbour on one side only and so no
  // central difference.
  for (std::size_t i = 1; i + 1 < sweep.points.size(); ++i) {
    const double f = sweep.points[i].frequency;
    const double speed = 1.0 / std::sqrt(kMu0 * kEpsilon0 * s.fillingPermittivity);
    const double k = 2.0 * kPi * f / speed;
    // The phase constant of the TE10 mode, whose cutoff wavenumber is pi over the guide width. The
    // square root is real only above cutoff.
    const double beta = std::sqrt(k * k - (kPi / s.sectionWidth[0]) * (kPi / s.sectionWidth[0]));
    const double transit = s.sectionLength[0] * k / (beta * speed) * 1e9;
    EXPECT_NEAR(Number(records[i + 1][12]), transit, 1e-6 * transit) << i;
  }
}

TEST(CsvTable, PointsBelowCutoffKeepTheirRowWithEmptyFields) {
  const TwoPortSweep sweep = SweepTwoPort(TestDataPath("formats/output_cutoff.iv"));
  const auto records = Records(FormatCsvTable(sweep.Response("")));
  // The header and 13 points: points below cutoff must not be dropped from the table.
  ASSERT_EQ(records.size(), 14u);
  std::vector<double> frequencies;
  std::vector<double> phases;
  for (std::size_t i = 0; i < sweep.points.size(); ++i) {
    const std::vector<std::string>& r = records[i + 1];
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[0], FrequencyText(sweep.points[i].frequency));
    const bool cutOff = i < 6;  // below 9.5 GHz the output guide's TE10 mode does not propagate
    // Every field after the frequency is empty below cutoff and filled above it, with no
    // half-filled rows.
    for (std::size_t k = 1; k < 13; ++k) EXPECT_EQ(r[k].empty(), cutOff) << i << " " << k;
    if (!cutOff) {
      frequencies.push_back(sweep.points[i].frequency * 1e-9);
      phases.push_back(std::atan2(sweep.points[i].s21.im, sweep.points[i].s21.re));
    }
  }
  // The delay of the propagating run is the signed group delay of that run alone.
  const std::vector<double> delay = SignedGroupDelay(frequencies, phases);
  // The header and the six cut-off rows come first, so the propagating run starts at record 7. The
  // values must be equal to the last bit.
  for (std::size_t j = 0; j < delay.size(); ++j) EXPECT_EQ(Number(records[7 + j][12]), delay[j]);
}

TEST(CsvTable, NoDelayWithoutAFrequencyStep) {
  // A repeated frequency gives a step of zero and a single point gives no step at all. The phase
  // still exists in both cases, but the delay field has to stay empty.
  for (const std::string name : {"repeated.iv", "single_point.iv"}) {
    const TwoPortSweep sweep = SweepTwoPort(TestDataPath("formats/" + name));
    const auto records = Records(FormatCsvTable(sweep.Response("")));
    ASSERT_EQ(records.size(), sweep.points.size() + 1);
    for (std::size_t i = 1; i < records.size(); ++i) {
      EXPECT_FALSE(records[i][11].empty());
      EXPECT_TRUE(records[i][12].empty()) << name;
    }
  }
}

TEST(CsvTable, FilesThatCannotBeWrittenAreReported) {
  testing_support::TemporaryFolder folder;
  const TwoPortSweep sweep = SweepTwoPort(TestDataPath("formats/offset_lossy.iv"));
  // The parent folder does not exist, so the file cannot be created.
  const std::string missing = folder.File("no such folder/t.csv");
  CollectingMessageSink sink;
  EXPECT_FALSE(WriteCsvTable(missing, sweep.Response(""), sink));
  // Comparing the whole list also proves that the failure is reported exactly once.
  EXPECT_EQ(sink.messages, (std::vector<Message>{{"Cannot create the table file\n" + missing, "KORVANE"}}));
  const std::string path = folder.File("t.csv");
  EXPECT_TRUE(WriteCsvTable(path, sweep.Response(""), sink));
  EXPECT_EQ(testing_support::ReadWholeFile(path), FormatCsvTable(sweep.Response("")));
}

}  // namespace
