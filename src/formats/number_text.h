#pragma once

#include <string>

namespace korvane {

// Number texts of the 2-port files, locale-independent.

// A frequency (Hz) in GHz with 12 decimals, as the results file prints it.
void AppendFrequencyGHz(std::string& text, double frequency);

// A value in exponent form with 12 digits after the decimal point ("8.181307075198e-01").
void AppendExponent(std::string& text, double value);

// A value in the shortest text that reads back to the same double.
void AppendShortest(std::string& text, double value);

}  // namespace korvane
