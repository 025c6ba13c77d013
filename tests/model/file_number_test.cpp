#include <gtest/gtest.h>

#include <string>

#include "model/structure_writer.h"

namespace {

using korvane::FileNumber;

// A value read from a file (number * scale) gives back the number as it was written, not one of its
// neighbours with the same product: the text a structure file or a script then shows is the one the
// engineer wrote.
TEST(FileNumber, GivesBackTheShortestNumberOfTheStoredValue) {
  struct Case {
    double number;
    double scale;
  };
  const Case cases[] = {{22.86, 0.001}, {10.16, 0.001}, {13.335, 0.001},   {14.57325, 0.001}, {0.015, 0.001},
                        {5.2, 0.001},   {1e-5, 0.001},  {100000.0, 0.001}, {9.0, 1e9},        {9.8, 1e9},
                        {10.45, 1e9},   {11.0, 1e9},    {0.00001, 1e9},    {-3.5, 0.001},     {0.0, 0.001}};
  for (const Case& c : cases) {
    EXPECT_EQ(FileNumber(c.number * c.scale, c.scale), c.number) << c.number;
  }
}

// Every number of up to three decimals below 100 mm, among them those whose quotient stored / scale
// is a neighbour of the number rather than the number itself (about one in a hundred).
TEST(FileNumber, PrefersTheWrittenNumberOverTheQuotient) {
  int differing = 0;
  for (int thousandths = 1; thousandths < 100000; ++thousandths) {
    const std::string text =
        std::to_string(thousandths / 1000) + "." + std::to_string(1000 + thousandths % 1000).substr(1);
    const double written = std::stod(text);
    const double stored = written * 0.001;
    if (stored / 0.001 != written) ++differing;
    ASSERT_EQ(FileNumber(stored, 0.001), written) << text;
  }
  EXPECT_GT(differing, 100);
}

}  // namespace
