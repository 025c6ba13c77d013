#include "structure_file_builder.h"

#include <sstream>

namespace testing_support {

std::string StructureFileText(const StructureFileSpec& spec) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(17);
  const int n = static_cast<int>(spec.sections.size()) - 1;
  out << "Test structure\nwritten by the test suite\n\n";
  out << spec.basisCount << "\nbasis functions\n";
  out << spec.kernelCount << "\nkernel elements\n";
  out << spec.modeCount << "\nmodes\n";
  out << n << "\ndiscontinuities\n";
  out << (spec.cascadeCount < 0 ? n : spec.cascadeCount) << "\ncascaded\n";
  out << spec.portOrder << "\nport order\n";
  out << spec.guideHeight << "\nsections: index width length\n";
  for (int i = 0; i <= n; ++i) out << i << " " << spec.sections[i].width << " " << spec.sections[i].length << "\n";
  out << "offsets: index code value\n";
  if (spec.offsets.empty()) {
    out << "0 0 0\n";
  } else {
    for (std::size_t d = 0; d < spec.offsets.size(); ++d) {
      out << d << " " << spec.offsets[d].code << " " << spec.offsets[d].value << "\n";
    }
  }
  out << "start\n" << spec.startGHz << "\nstop\n" << spec.stopGHz << "\nintervals\n" << spec.intervalCount;
  out << "\nreported mode\n" << spec.outputMode << "\nconductivity\n" << spec.conductivity;
  out << "\ntemperature\n" << spec.temperature << "\nexpansion\n" << spec.expansion;
  out << "\npressure\n" << spec.pressure << "\nhumidity\n" << spec.humidity << "\n";
  return out.str();
}

}  // namespace testing_support
