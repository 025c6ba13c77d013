/*
 * Binds the Python class korvane.Structure and the function korvane.read_structure to
 * StructureObject. A file, a structure file's text or a TOML description is read into a
 * StructureDescription, which is turned into the editable values and also kept as asRead; the
 * constructor and FromState fill the values directly. Setters change the values and then call
 * Changed(), so that what belonged to the old values is not taken for the new ones. On the way
 * out, writing, comparing and the TOML text all start from StructureText of the current values.
 */
#include "python/structure_type.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/description_reader.h"
#include "model/description_writer.h"
#include "model/structure.h"
#include "python/session/analysis_refused.h"
#include "python/session/result_files.h"
#include "python/session/structure_values.h"
#include "python/structure_object.h"
#include "python/structure_warnings.h"
#include "formats/touchstone_writer.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

// The longest title line the reader takes (its lines hold at most 98 characters).
constexpr std::size_t kLongestTitleLine = 98;

using Offsets = std::vector<std::optional<double>>;

// Title lines from a str (one line per line of it) or a sequence of str, at most three, each within
// the reader's line length and without line breaks; missing lines are empty.
std::array<std::string, 3> TitleFrom(const py::handle& object) {
  std::vector<std::string> lines;
  if (py::isinstance<py::str>(object)) {
    std::string text = py::cast<std::string>(object);
    std::size_t start = 0;
    // Each '\n' ends one line and starts the next, even at the end of the text: "a\nb" gives "a"
    // and "b", "a\n" gives "a" and an empty line, and an empty str gives one empty line. The last
    // piece is pushed before the break, so text without a final '\n' is not lost.
    for (;;) {
      const std::size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Text with "\r\n" line ends would otherwise fail the line break check below. Only one '\r'
      // at the end is dropped; one inside the line is still refused.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } else {
    lines = py::cast<std::vector<std::string>>(object);
  }
  // Has to come before the copy loop, which indexes the three-element array by the line number.
  if (lines.size() > 3) {
    throw py::value_error("title has " + std::to_string(lines.size()) + " lines: a structure file has three");
  }
  std::array<std::string, 3> title;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines split from a str can only still hold a '\r' here, but the items of a sequence arrive
    // unsplit and may hold either character. Letting one through would add a line to the structure
    // file and shift what follows.
    if (lines[i].find_first_of("\r\n") != std::string::npos) {
      throw py::value_error("title line " + std::to_string(i + 1) + " holds a line break");
    }
    if (lines[i].size() > kLongestTitleLine) {
      throw py::value_error("title line " + std::to_string(i + 1) + " has " + std::to_string(lines[i].size()) +
                            " characters: a structure file's lines hold at most 98");
    }
    title[i] = std::move(lines[i]);
  }
  return title;
}

py::tuple TitleTuple(const StructureValues& v) { return py::make_tuple(v.title[0], v.title[1], v.title[2]); }

// None and a sequence stay distinct: no value at all means that every discontinuity is centred,
// while None inside a sequence centres just that one. For example (None, 0.5) becomes two entries,
// the first of them empty.
std::optional<Offsets> OffsetsFrom(const py::handle& object) {
  if (object.is_none()) return std::nullopt;
  return py::cast<Offsets>(object);
}

// The reverse of OffsetsFrom, giving None or a tuple with None for each centred entry. A tuple
// cannot be edited in place, so a script has to assign the attribute, and that passes through the
// setter and Changed().
py::object OffsetsObject(const StructureValues& v) {
  if (!v.offsetsMm) return py::none();
  py::tuple offsets(v.offsetsMm->size());
  for (std::size_t d = 0; d < v.offsetsMm->size(); ++d) {
    const std::optional<double>& offset = (*v.offsetsMm)[d];
    // Both branches are wrapped in py::object because the conditional operator needs one common
    // type.
    offsets[d] = offset ? py::object(py::float_(*offset)) : py::object(py::none());
  }
  return offsets;
}

// A vector casts to a Python list, which is then converted to a tuple. An edit of a returned list
// would change only that list and never reach the structure.
py::tuple Tuple(const std::vector<double>& values) { return py::cast(values).cast<py::tuple>(); }

// None leaves the count unset instead of storing today's N, so that it goes on following the
// number of sections.
std::optional<int> CascadedFrom(const py::handle& object) {
  if (object.is_none()) return std::nullopt;
  return py::cast<int>(object);
}

// Reads a structure file's text into an object, raising StructureError with the reader's message.
StructureObject FromText(const std::string& text, std::string origin) {
  CollectingMessageSink sink;
  StructureDescription description;
  // The reader's messages gather in the sink and travel with the exception. The lines below rely
  // on a description that was read completely.
  if (!ReadStructureText(text, description, sink)) ThrowRefused(RefusedAt::kStructure, sink);
  StructureObject object;
  object.values = FromDescription(description);
  object.origin = std::move(origin);
  // Runs before the move below, which takes the description's contents away. The path is not set
  // here, so the warnings name the structure as "structure made in Python". When a Python filter
  // turns a warning into an error, this throws and no object is returned.
  IssueStructureWarnings(object, description);
  // Held as const behind a shared pointer, so copies of the object can share one description
  // without any of them altering it.
  object.asRead = std::make_shared<const StructureDescription>(std::move(description));
  return object;
}

// Follows the same steps as FromText, but starts from a file and records its path, which the
// warnings, repr() and the path attribute then show.
StructureObject ReadFile(const std::filesystem::path& path) {
  CollectingMessageSink sink;
  StructureDescription description;
  const std::string name = path.string();
  if (!ReadStructureFile(name, description, sink)) ThrowRefused(RefusedAt::kStructure, sink);
  StructureObject object;
  object.values = FromDescription(description);
  object.origin = StructureFileOrigin(name);
  // Must be set before the warnings are issued, since WarningName takes the name from it.
  object.path = name;
  IssueStructureWarnings(object, description);
  object.asRead = std::make_shared<const StructureDescription>(std::move(description));
  return object;
}

// Structures are equal when they make the same structure file; one whose sections do not make a
// chain (as many widths as lengths, an offset per discontinuity) equals none.
bool SameStructure(const StructureObject& a, const StructureObject& b) {
  try {
    // Comparing the texts leaves origin and path out, so a structure read from a file can equal
    // one made in Python. Both texts are made anew at each comparison.
    return StructureText(a.values) == StructureText(b.values);
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// A copy that shares what was prepared for the same values.
StructureObject Copy(const StructureObject& s) { return s; }

std::string Repr(const StructureObject& s) {
  const StructureValues& v = s.values;
  // Python's own repr of a float gives the shortest digits that read back to the same value, so
  // 10.0 prints as "10.0" where std::to_string would give "10.000000".
  const auto number = [](double value) { return py::cast<std::string>(py::repr(py::float_(value))); };
  std::string title = v.title[0];
  // A cut title is again 48 long: 45 from the title and three dots. Only the first title line is
  // shown.
  if (title.size() > 48) title = title.substr(0, 45) + "...";
  const int n = v.discontinuities();
  std::string text = "<korvane.Structure " + py::cast<std::string>(py::repr(py::str(title))) + ": ";
  text += std::to_string(n) + (n == 1 ? " discontinuity" : " discontinuities");
  // Shown only when a count was set; otherwise all discontinuities are cascaded and the number
  // before it already says so.
  text += v.cascaded ? " (" + std::to_string(*v.cascaded) + " cascaded)" : "";
  text += ", basis/kernel/modes " + std::to_string(v.basis) + "/" + std::to_string(v.kernel) + "/" +
          std::to_string(v.modes);
  text += ", sweep " + number(v.startGHz) + " to " + number(v.stopGHz) + " GHz in " + std::to_string(v.intervals) +
          " intervals";
  if (s.path) text += ", from " + *s.path;
  return text + ">";
}

// The state a pickle keeps: every value as it is set, and where the structure came from.
py::tuple State(const StructureObject& s) {
  const StructureValues& v = s.values;
  // The order is a contract with FromState, which reads these 21 entries by index. A new value
  // needs an entry here, a line there and a new count in its size check. asRead is not among them,
  // and the values are taken as they stand, even when widths and lengths differ in number.
  return py::make_tuple(TitleTuple(v), v.basis, v.kernel, v.modes, v.cascaded, v.portOrder, v.heightMm, v.widthsMm,
                        v.lengthsMm, v.offsetsMm, v.startGHz, v.stopGHz, v.intervals, v.reportedMode, v.conductivity,
                        v.temperature, v.expansion, v.pressure, v.humidity, s.origin, s.path);
}

StructureObject FromState(const py::tuple& state) {
  // Checked first, so that the fixed indices below stay within the tuple.
  if (state.size() != 21) throw py::value_error("not the state of a korvane.Structure");
  StructureObject s;
  StructureValues& v = s.values;
  // The title goes through the same checks as one set from Python. The other entries are only
  // converted to their types, and CheckShape is not called, so a structure pickled between two
  // assignments that belong together can be restored as it was.
  v.title = TitleFrom(state[0]);
  v.basis = state[1].cast<int>();
  v.kernel = state[2].cast<int>();
  v.modes = state[3].cast<int>();
  v.cascaded = state[4].cast<std::optional<int>>();
  v.portOrder = state[5].cast<int>();
  v.heightMm = state[6].cast<double>();
  v.widthsMm = state[7].cast<std::vector<double>>();
  v.lengthsMm = state[8].cast<std::vector<double>>();
  v.offsetsMm = state[9].cast<std::optional<Offsets>>();
  v.startGHz = state[10].cast<double>();
  v.stopGHz = state[11].cast<double>();
  v.intervals = state[12].cast<int>();
  v.reportedMode = state[13].cast<int>();
  v.conductivity = state[14].cast<double>();
  v.temperature = state[15].cast<double>();
  v.expansion = state[16].cast<double>();
  v.pressure = state[17].cast<double>();
  v.humidity = state[18].cast<double>();
  s.origin = state[19].cast<std::string>();
  s.path = state[20].cast<std::optional<std::string>>();
  return s;
}

// A read-write attribute held in a member of the values; setting it is a change.
template <typename T, T StructureValues::*member>
void Field(py::class_<StructureObject>& type, const char* name, const char* doc) {
  // The member is a template parameter and not an argument, so neither lambda has to capture
  // anything. The value is converted to T before the setter runs; a wrong type raises TypeError
  // and leaves the structure as it was.
  type.def_property(
      name, [](const StructureObject& s) { return s.values.*member; },
      [](StructureObject& s, T value) {
        s.values.*member = value;
        // Comes after the assignment, as in each setter of this class. A new setter must do the
        // same: the path attribute, for one, is documented to be None once the structure has
        // changed.
        s.Changed();
      },
      doc);
}

// The signature and defaults here are plain text, repeated in the py::arg list of the constructor.
// Changing a default means changing both.
constexpr const char* kStructureDoc = R"(An inductive (H-plane) waveguide filter: the values of a structure file.

Structure(*, widths, lengths, start_ghz, stop_ghz, intervals, offsets=None, height=10.16,
          basis=16, kernel=200, modes=8, cascaded=None, port_order=1, reported_mode=1,
          conductivity=0.0, temperature=20.0, expansion=0.0, pressure=760.0, humidity=0.0,
          title=None)

Every argument is given by name, in the units of the structure file: millimetres and GHz.

    widths, lengths  the N + 1 sections (mm); sections 0 and N are the input and output guides
    start_ghz, stop_ghz, intervals
                     the sweep: intervals + 1 points from start to stop (GHz)
    offsets          None: every discontinuity centred. Else N entries, one per discontinuity d:
                     None for a centred one, or the left wall of section d + 1 measured from that
                     of section d (mm)
    height           the guide height (mm), 10.16 (WR-90)
    basis, kernel, modes
                     basis functions of the aperture field, kernel elements, modes kept at every
                     port and section (the file format admits fewer than 45, 600 and 18)
    cascaded         discontinuities characterised and cascaded (sections 0 .. cascaded); None:
                     all of them
    port_order       2 analyses the structure reversed (fed at its last section); 1: as given
    reported_mode    the mode whose reflection and transmission the results file reports
                     (1: the fundamental)
    conductivity     of the walls, in units of 1e7 S/m; 0: lossless
    temperature      degrees Celsius, 20
    expansion        thermal expansion coefficient of the walls, ppm per degree Celsius; 0: none
                     (dimensions are scaled by 1 + expansion * 1e-6 * (temperature - 25))
    pressure, humidity
                     of the air filling the guide: 760 mm Hg and 0 % (dry air)
    title            up to three title lines (a str, one line per line of it, or a sequence)

Every attribute of that name reads and writes the value (widths, lengths and offsets as tuples;
set them to any sequence). Consistency and limits are checked when the structure is analysed or
written, with the messages of the structure file's check. A structure compares equal to another
when they make the same structure file.)";

}  // namespace

void RegisterStructure(py::module_& module) {
  // Created before the functions below are defined, so that pybind11 can show the Python name of
  // the class in their signatures.
  py::class_<StructureObject> type(module, "Structure", kStructureDoc);
  // The py::arg list is matched to the lambda's parameters by position, so both must keep the same
  // order. Two neighbouring doubles swapped in only one of them would still compile and would
  // exchange their values silently.
  type.def(
      py::init([](const py::object& widths, const py::object& lengths, double startGHz, double stopGHz, int intervals,
                  const py::object& offsets, double height, int basis, int kernel, int modes,
                  const py::object& cascaded, int portOrder, int reportedMode, double conductivity, double temperature,
                  double expansion, double pressure, double humidity, const py::object& title) {
        StructureObject s;
        StructureValues& v = s.values;
        v.widthsMm = py::cast<std::vector<double>>(widths);
        v.lengthsMm = py::cast<std::vector<double>>(lengths);
        v.offsetsMm = OffsetsFrom(offsets);
        v.startGHz = startGHz;
        v.stopGHz = stopGHz;
        v.intervals = intervals;
        v.heightMm = height;
        v.basis = basis;
        v.kernel = kernel;
        v.modes = modes;
        v.cascaded = CascadedFrom(cascaded);
        v.portOrder = portOrder;
        v.reportedMode = reportedMode;
        v.conductivity = conductivity;
        v.temperature = temperature;
        v.expansion = expansion;
        v.pressure = pressure;
        v.humidity = humidity;
        // None keeps the title the values start with. It must not reach TitleFrom, which takes
        // only a str or a sequence.
        if (!title.is_none()) v.title = TitleFrom(title);
        // Comes last, when widths, lengths and offsets are all in place. The attribute setters
        // leave this call out: going from three sections to five means assigning widths and
        // lengths one after the other, with unequal counts in between.
        CheckShape(v);
        return s;
      }),
      py::kw_only(), py::arg("widths"), py::arg("lengths"), py::arg("start_ghz"), py::arg("stop_ghz"),
      py::arg("intervals"), py::arg("offsets") = py::none(), py::arg("height") = 10.16, py::arg("basis") = 16,
      py::arg("kernel") = 200, py::arg("modes") = 8, py::arg("cascaded") = py::none(), py::arg("port_order") = 1,
      py::arg("reported_mode") = 1, py::arg("conductivity") = 0.0, py::arg("temperature") = 20.0,
      py::arg("expansion") = 0.0, py::arg("pressure") = 760.0, py::arg("humidity") = 0.0,
      py::arg("title") = py::none());

  // The second argument becomes the origin of the object; no path is set, as there is no file to
  // name.
  type.def_static(
      "from_text", [](const std::string& text) { return FromText(text, "structure file text given in Python"); },
      py::arg("text"),
      "The structure of a structure file's text, read with the file reader's checks and messages\n"
      "(korvane.StructureError).");

  // Works in two stages that can each refuse: the TOML is compiled to structure file text, and
  // that text is then read by FromText. Compiled values thus meet the same reader checks and give
  // the same warnings as a structure file.
  type.def_static(
      "from_toml",
      [](const std::string& text) {
        CollectingMessageSink sink;
        const std::optional<CompiledDescription> compiled =
            CompileDescription(text, "structure description given in Python", sink);
        // compiled is empty after a refusal and is dereferenced just below, so this has to come
        // first.
        if (!compiled) ThrowRefused(RefusedAt::kStructure, sink);
        return FromText(compiled->structureText, "structure description given in Python");
      },
      py::arg("text"),
      "The structure of a structure description's TOML text (units, parameters, expressions;\n"
      "docs/description.md), compiled to the text of its structure file and read as from_text reads it.");
  type.def(
      "to_toml",
      [](const StructureObject& s) {
        CollectingMessageSink sink;
        // Starts from the structure file text and not from the values themselves. Sections that do
        // not make a chain stop in StructureText with std::invalid_argument, which pybind11 raises
        // as ValueError.
        std::optional<std::string> text =
            DescribeStructureText(StructureText(s.values), "structure given in Python", sink);
        if (!text) ThrowRefused(RefusedAt::kStructure, sink);
        return *text;
      },
      "The TOML text of a structure description of this structure; Structure.from_toml reads it back to\n"
      "the same values.");
  type.def_property(
      "title", [](const StructureObject& s) { return TitleTuple(s.values); },
      [](StructureObject& s, const py::object& title) {
        // Replaces all three lines, so setting "a" gives ("a", "", ""). If TitleFrom throws,
        // neither the old title nor anything else has changed.
        s.values.title = TitleFrom(title);
        s.Changed();
      },
      "The three title lines, a tuple of str.");
  Field<int, &StructureValues::basis>(type, "basis", "Basis functions of the aperture field.");
  Field<int, &StructureValues::kernel>(type, "kernel", "Kernel elements (modes of each section in the kernel).");
  Field<int, &StructureValues::modes>(type, "modes", "Modes kept at every port and section.");
  type.def_property_readonly(
      "discontinuities", [](const StructureObject& s) { return s.values.discontinuities(); },
      "N, the discontinuities between the sections: len(widths) - 1.");
  // Reads as N while unset. With 5 widths it gives 4, and after 7 widths are assigned it gives 6;
  // set to 4 explicitly, it stays 4. Assigning the value just read therefore fixes the count.
  type.def_property(
      "cascaded", [](const StructureObject& s) { return s.values.cascaded.value_or(s.values.discontinuities()); },
      [](StructureObject& s, const py::object& cascaded) {
        s.values.cascaded = CascadedFrom(cascaded);
        s.Changed();
      },
      "Discontinuities characterised and cascaded; set None for all of them (it then follows N).");
  Field<int, &StructureValues::portOrder>(type, "port_order", "2: analysed reversed, fed at its last section.");
  Field<double, &StructureValues::heightMm>(type, "height", "Guide height (mm).");
  type.def_property(
      "widths", [](const StructureObject& s) { return Tuple(s.values.widthsMm); },
      [](StructureObject& s, const py::object& widths) {
        // Replaces the whole list and leaves lengths and offsets alone, so the caller has to bring
        // those into step before the structure is written or analysed. The values are converted
        // first; a failed conversion leaves the old widths.
        s.values.widthsMm = py::cast<std::vector<double>>(widths);
        s.Changed();
      },
      "Section widths (mm), sections 0 .. N.");
  type.def_property(
      "lengths", [](const StructureObject& s) { return Tuple(s.values.lengthsMm); },
      [](StructureObject& s, const py::object& lengths) {
        s.values.lengthsMm = py::cast<std::vector<double>>(lengths);
        s.Changed();
      },
      "Section lengths (mm), sections 0 .. N.");
  type.def_property(
      "offsets", [](const StructureObject& s) { return OffsetsObject(s.values); },
      [](StructureObject& s, const py::object& offsets) {
        // The number of entries is not compared with the sections here, so offsets may be assigned
        // before or after the widths they belong to.
        s.values.offsetsMm = OffsetsFrom(offsets);
        s.Changed();
      },
      "None when every discontinuity is centred; else one entry per discontinuity d, None for a\n"
      "centred one or the left wall of section d + 1 from that of section d (mm).");
  Field<double, &StructureValues::startGHz>(type, "start_ghz", "Start frequency of the sweep (GHz).");
  Field<double, &StructureValues::stopGHz>(type, "stop_ghz", "Stop frequency of the sweep (GHz).");
  Field<int, &StructureValues::intervals>(type, "intervals", "Frequency intervals M: the sweep has M + 1 points.");
  Field<int, &StructureValues::reportedMode>(type, "reported_mode",
                                             "Mode the results file reports (1: the fundamental).");
  Field<double, &StructureValues::conductivity>(type, "conductivity", "Wall conductivity (1e7 S/m); 0: lossless.");
  Field<double, &StructureValues::temperature>(type, "temperature", "Temperature (degrees Celsius).");
  Field<double, &StructureValues::expansion>(type, "expansion", "Thermal expansion coefficient (ppm per degree C).");
  Field<double, &StructureValues::pressure>(type, "pressure", "Air pressure (mm Hg).");
  Field<double, &StructureValues::humidity>(type, "humidity", "Relative humidity of the air (%).");
  type.def_property_readonly(
      "path", [](const StructureObject& s) { return s.path; },
      "The structure file it was read from, as given; None when made in Python or changed since.");

  type.def(
      "copy",
      [](const StructureObject& s, const py::kwargs& changes) {
        // The copy becomes a Python object first, so that each change runs through the property
        // setters with their conversions and Changed(). An unknown name or a read-only one such as
        // path raises AttributeError. The original is not touched, and without changes the copy
        // keeps its path.
        py::object copy = py::cast(Copy(s));
        for (const auto& [name, value] : changes) py::setattr(copy, name, value);
        return copy;
      },
      "A copy, with the attributes given by name changed: s.copy(widths=..., intervals=400).");
  type.def("__copy__", [](const StructureObject& s) { return Copy(s); });
  // The plain copy is deep enough: the values are held by value and asRead points to a const
  // description. The memo that Python passes is therefore not needed.
  type.def(
      "__deepcopy__", [](const StructureObject& s, const py::dict&) { return Copy(s); }, py::arg("memo"));
  type.def(
      "to_text", [](const StructureObject& s) { return StructureText(s.values); },
      "The text of a structure file of this structure; Structure.from_text reads it back to the same\n"
      "values, and the command-line tool analyses it as korvane.analyze does.");
  type.def(
      "write",
      [](const StructureObject& s, const std::filesystem::path& path) {
        // The text is complete before WriteTextFile is called, so a structure whose sections do
        // not make a chain raises without touching the file.
        WriteTextFile(path.string(), StructureText(s.values), "structure file");
      },
      py::arg("path"), "Writes to_text() to the file at path (OSError when it cannot be written).");
  type.def("__repr__", &Repr);
  type.def("__eq__", [](const StructureObject& a, const StructureObject& b) { return SameStructure(a, b); });
  // Equality follows values that can be changed, so a hash of them could change while the
  // structure is a key in a dict or set. None makes Python refuse such use with TypeError.
  type.attr("__hash__") = py::none();
  // Unpickling rebuilds the values from the tuple and does not open the file that path names,
  // which may be gone or on another machine.
  type.def(py::pickle([](const StructureObject& s) { return State(s); },
                      [](const py::tuple& state) { return FromState(state); }));

  // The path caster of pybind11/stl/filesystem.h accepts both str and path-like objects.
  module.def(
      "read_structure", [](const std::filesystem::path& path) { return ReadFile(path); }, py::arg("path"),
      "Reads the structure file at path (str or path-like) with the file reader's checks and\n"
      "messages (korvane.StructureError; a file that cannot be opened too); a path ending in .kvs.toml\n"
      "is a structure description, compiled to the structure file it stands for. Its plausibility\n"
      "warnings, those korvane check prints, are issued as korvane.StructureWarning.");
}

}  // namespace korvane::python
