/*
 * Turns structure values into the line-by-line text that PreparedStructure::FromText reads in the
 * tests, and supplies one asymmetric filter as a starting set that a test can copy and vary before
 * passing it to StructureFileText.
 */
#include "structure_file_builder.h"

#include <sstream>

namespace testing_support {

std::string StructureFileText(const StructureValues& values) {
  std::ostringstream out;
  // The classic locale keeps a point as decimal sign and adds no digit grouping, and 17
  // significant digits let each double be read back exactly.
  out.imbue(std::locale::classic());
  out.precision(17);
  // Sections meet at one discontinuity fewer than their number: five give n = 4, which is also the
  // index of the last section.
  const int n = static_cast<int>(values.sections.size()) - 1;
  out << "Test structure\nwritten by the test suite\n\n";
  out << values.basisCount << "\nbasis functions\n";
  out << values.kernelCount << "\nkernel elements\n";
  out << values.modeCount << "\nmodes\n";
  out << n << "\ndiscontinuities\n";
  out << (values.cascadeCount < 0 ? n : values.cascadeCount) << "\ncascaded\n";
  out << values.portOrder << "\nport order\n";
  out << values.guideHeight << "\nsections: index width length\n";
  for (int i = 0; i <= n; ++i) out << i << " " << values.sections[i].width << " " << values.sections[i].length << "\n";
  out << "offsets: index code value\n";
  if (values.offsets.empty()) {
    out << "0 0 0\n";
  } else {
    for (std::size_t d = 0; d < values.offsets.size(); ++d) {
      out << d << " " << values.offsets[d].code << " " << values.offsets[d].value << "\n";
    }
  }
  out << "start\n" << values.startGHz << "\nstop\n" << values.stopGHz << "\nintervals\n" << values.intervalCount;
  out << "\nreported mode\n" << values.outputMode << "\nconductivity\n" << values.conductivity;
  out << "\ntemperature\n" << values.temperature << "\nexpansion\n" << values.expansion;
  out << "\npressure\n" << values.pressure << "\nhumidity\n" << values.humidity << "\n";
  return out.str();
}

StructureValues OffsetFilter() {
  StructureValues values;
  values.sections = {{22.86, 10.0}, {12.0, 2.0}, {22.86, 15.0}, {10.0, 2.0}, {22.86, 10.0}};
  values.offsets = {{2, 3.0}, {1, 0.0}, {2, 8.0}, {1, 0.0}};
  return values;
}

}  // namespace testing_support
