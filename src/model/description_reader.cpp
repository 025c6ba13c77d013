/*
 * Turns a TOML description into the text of a structure file plus the accuracy settings that text
 * cannot carry. CompileDescription parses the TOML and runs one Compiler over it; its readers go
 * table by table and record the structure's values twice, as numbers in s_ and as text under
 * placeholder keys in texts_. Parameters come first, because a quantity may name one, and counts
 * follow sections, because the cascaded count defaults to the number of discontinuities. The text
 * is built last, from both records. A problem leaves through Fail as an exception, so the first
 * one ends the run.
 */
#include "model/description_reader.h"

#include <toml++/toml.h>

#include <array>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "model/capacities.h"
#include "model/description_expression.h"
#include "model/description_layout.h"
#include "model/extended_counts.h"
#include "model/structure_writer.h"
#include "model/toml_type_name.h"

namespace korvane {

namespace {

// A problem of the description, where it stands.
struct DescriptionError {
  // 0 where no line applies, such as for a table that is missing altogether; the message then
  // leaves the line out.
  long long line = 0;
  std::string key;
  std::string text;
};

long long LineOf(const toml::node& node) { return static_cast<long long>(node.source().begin.line); }
long long LineOf(const toml::key& key) { return static_cast<long long>(key.source().begin.line); }

[[noreturn]] void Fail(long long line, std::string key, std::string text) {
  throw DescriptionError{line, std::move(key), std::move(text)};
}

// Keeps the digits as written where the number stands in the file unit, so "22.860 mm" stays
// 22.860 in the structure file; a converted or computed value has no such text and gets the
// shortest one.
std::string NumberText(const DescribedValue& v) {
  return v.verbatim.empty() ? ShortestNumberText(v.value) : v.verbatim;
}

// The keys a table may hold; any other is refused, naming the ones it may.
void CheckKeys(const toml::table& table, const std::string& path, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, node] : table) {
    bool known = false;
    for (std::string_view name : allowed) known = known || key.str() == name;
    if (known) continue;
    std::string list;
    for (std::string_view name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
    const std::string where = path.empty() ? std::string("a description") : "[" + path + "]";
    Fail(LineOf(key), path.empty() ? std::string(key.str()) : path + "." + std::string(key.str()),
         "unknown key (" + where + " holds " + list + ")");
  }
}

// A section as written, before a mirror repeats it.
struct WrittenSection {
  DescribedValue width;
  DescribedValue length;
  // False for an offset left out or written "centred"; the offset field is then not used, and the
  // step is worked out from the two widths.
  bool explicitOffset = false;
  DescribedValue offset;
};

// Serves for one Compile call: the readers append to the vectors of s_, so a second call would add
// the sections again. The root table and the values are not copied and must outlive the object;
// values may be null.
class Compiler {
 public:
  Compiler(const toml::table& root, const ParameterValues* values) : root_(root), values_(values) {}

  CompiledDescription Compile() {
    CheckKeys(root_, "", {"title", "accuracy", "mirror", "parameters", "guide", "section", "sweep", "counts", "walls",
                          "air", "layout"});
    ReadTitle();
    ReadParameters();
    const toml::table& guide = RequiredTable("guide");
    CheckKeys(guide, "guide", {"height", "port_order"});
    // Store gives back the number in the file unit and the factor scales it for s_: 10.16 mm is
    // kept as the text 10.16 and as 0.01016 here. LayoutHolds compares bit for bit, so a factor
    // written another way (a division by 1000) could round differently and cost the description
    // its layout.
    s_.guideHeight = Store("height", Quantity(guide, "guide", "height", QuantityKind::kLength, nullptr)) * 0.001;
    s_.portOrder = StoreCount("port_order", Integer(guide, "guide", "port_order", 1));
    ReadSections();
    ReadSweep();
    ReadCounts();
    ReadWallsAndAir();
    CompiledDescription compiled;
    compiled.accuracy = accuracy_;
    compiled.structureText = StructureText();
    for (const auto& [name, parameter] : parameters_) compiled.parameters[name] = parameter.value;
    return compiled;
  }

 private:
  struct Parameter {
    const toml::node* node = nullptr;
    long long line = 0;
    int state = 0;  // 0 not evaluated, 1 being evaluated, 2 evaluated
    DescribedValue value;
  };

  const toml::table* OptionalTable(std::string_view name) {
    const toml::node* node = root_.get(name);
    if (node == nullptr) return nullptr;
    if (!node->is_table()) {
      Fail(LineOf(*node), std::string(name), "must be a table, written [" + std::string(name) + "], not " +
                                                 std::string(TomlTypeName(*node)));
    }
    return node->as_table();
  }

  const toml::table& RequiredTable(std::string_view name) {
    const toml::table* table = OptionalTable(name);
    if (table == nullptr) Fail(0, std::string(name), "the table [" + std::string(name) + "] is missing");
    return *table;
  }

  void ReadTitle() {
    const toml::node* node = root_.get("title");
    if (node == nullptr) return;
    if (const auto* line = node->as_string()) {
      titles_[0] = line->get();
      return;
    }
    const toml::array* lines = node->as_array();
    if (lines == nullptr || lines->size() > 3) {
      Fail(LineOf(*node), "title", "must be a string or a list of at most three strings (the title lines)");
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const auto* line = (*lines)[i].as_string();
      if (line == nullptr) Fail(LineOf((*lines)[i]), "title", "title line " + std::to_string(i + 1) + " must be a string");
      titles_[i] = line->get();
    }
  }

  void ReadParameters() {
    const toml::table* table = OptionalTable("parameters");
    if (table == nullptr) return;
    for (const auto& [key, node] : *table) {
      const std::string name(key.str());
      if (!IsParameterName(name)) {
        Fail(LineOf(key), "parameters." + name,
             "a parameter's name is a letter or '_' followed by letters, digits and '_', and no unit");
      }
      // All names are registered before the first is evaluated, so a parameter may use one defined
      // further down, and evaluation adds no entries to the map.
      parameters_[name] = Parameter{&node, LineOf(key), 0, DescribedValue{}};
    }
    // Every parameter is evaluated, also one that no value uses, so that each problem is found.
    for (const auto& [key, node] : *table) Lookup(key.str());
  }

  // Evaluates a parameter on first use and hands out the stored value from then on. The recursion
  // runs through Evaluate: with a = "2*b" and b = "3 mm", looking up a sets its state to 1,
  // evaluates b to 3 mm and sets that to 2, then finishes a as 6 mm.
  DescribedValue Lookup(std::string_view name) {
    const auto found = parameters_.find(std::string(name));
    // Thrown as an ExpressionError rather than through Fail, so that Evaluate reports it with the
    // line and key of the expression that uses the name; an unknown name has no line of its own.
    if (found == parameters_.end()) throw ExpressionError("unknown parameter '" + std::string(name) + "'");
    Parameter& p = found->second;
    const std::string key = "parameters." + std::string(name);
    // State 1 on entry means a loop: with a = "b" and b = "a", a is met again while still being
    // evaluated. Fail throws a DescriptionError, which the catch in Evaluate does not match, so
    // the message keeps this parameter's line and key.
    if (p.state == 1) Fail(p.line, key, "refers to itself (directly or through other parameters)");
    if (p.state == 2) return p.value;
    p.state = 1;
    if (const auto* text = p.node->as_string()) {
      p.value = Evaluate(text->get(), p.line, key);
    } else if (const auto* integer = p.node->as_integer()) {
      // A bare number keeps the default kind, kNumber, and no unit: it serves as a factor, but
      // QuantityOf refuses it where a length is due.
      p.value.value = static_cast<double>(integer->get());
    } else if (const auto* real = p.node->as_floating_point()) {
      p.value.value = real->get();
    } else {
      Fail(p.line, key, "must be a string (a value with its unit, or an expression) or a number, not " +
                            std::string(TomlTypeName(*p.node)));
    }
    // Runs after the parameter's own text is evaluated, since that supplies the kind and unit; a
    // parameter whose text fails is an error even when a replacement is given. It comes before
    // state 2, so expressions that name the parameter see the new number.
    if (values_ != nullptr) {
      if (const auto given = values_->find(std::string(name)); given != values_->end()) {
        // The parameter keeps its kind and unit; its number is the given one, shown as the shortest text.
        p.value.value = given->second;
        p.value.verbatim.clear();
      }
    }
    p.state = 2;
    return p.value;
  }

  DescribedValue Evaluate(const std::string& text, long long line, const std::string& key) {
    try {
      return EvaluateExpression(text, [this](std::string_view name) { return Lookup(name); });
    } catch (const ExpressionError& error) {
      Fail(line, key, error.what());
    }
  }

  // A quantity of kind at table[name]; fallback when it may be left out (then nullptr: required).
  DescribedValue Quantity(const toml::table& table, const std::string& path, std::string_view name, QuantityKind kind,
                          const char* fallback) {
    const std::string key = path + "." + std::string(name);
    const toml::node* node = table.get(name);
    if (node == nullptr) {
      if (fallback == nullptr) Fail(LineOf(table), key, "is missing (" + std::string(KindName(kind)) + ")");
      // A fallback is not checked against kind, so the caller must give it in a unit of that kind.
      return Evaluate(fallback, LineOf(table), key);
    }
    return QuantityOf(*node, key, kind);
  }

  DescribedValue QuantityOf(const toml::node& node, const std::string& key, QuantityKind kind) {
    const auto* text = node.as_string();
    if (text == nullptr) {
      std::string hint;
      const std::string unit(FileUnitSpelling(kind));
      if (const auto* integer = node.as_integer()) {
        hint = ": write it with its unit, as \"" + std::to_string(integer->get()) + " " + unit + "\"";
      } else if (const auto* real = node.as_floating_point()) {
        hint = ": write it with its unit, as \"" + ShortestNumberText(real->get()) + " " + unit + "\"";
      }
      Fail(LineOf(node), key, "must be a string holding " + std::string(KindName(kind)) + " with its unit, not " +
                                  std::string(TomlTypeName(node)) + hint);
    }
    const DescribedValue v = Evaluate(text->get(), LineOf(node), key);
    // The kind must match exactly, while units within a kind are already converted: "0.9 in"
    // passes as a length of 22.86, and "9" is refused as a number without a unit.
    if (v.kind != kind) {
      Fail(LineOf(node), key,
           "must be " + std::string(KindName(kind)) + " (" + std::string(FileUnitSpelling(kind)) + " or another unit of " +
               std::string(KindName(kind)) + "), not " + (v.unit.empty() ? std::string("a number without a unit")
                                                                           : "'" + v.unit + "' (" +
                                                                                 std::string(KindName(v.kind)) + ")"));
    }
    return v;
  }

  int Integer(const toml::table& table, const std::string& path, std::string_view name, std::optional<int> fallback) {
    const std::string key = path + "." + std::string(name);
    const toml::node* node = table.get(name);
    if (node == nullptr) {
      if (!fallback) Fail(LineOf(table), key, "is missing (an integer)");
      return *fallback;
    }
    const auto* integer = node->as_integer();
    if (integer == nullptr) Fail(LineOf(*node), key, "must be an integer, not " + std::string(TomlTypeName(*node)));
    const long long value = integer->get();
    // TOML integers have 64 bits, so the range is checked before the cast narrows the value: with
    // a 32-bit int, 3000000000 is refused rather than wrapped.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      Fail(LineOf(*node), key, "= " + std::to_string(value) + " is outside the range of the structure file's integers");
    }
    return static_cast<int>(value);
  }

  // Returns the value unscaled and leaves its text for the layout. A value that skips this step
  // has no entry in texts_, and a layout that names it cannot be filled.
  double Store(const std::string& placeholder, const DescribedValue& v) {
    texts_[placeholder] = NumberText(v);
    return v.value;
  }

  int StoreCount(const std::string& placeholder, int value) {
    texts_[placeholder] = std::to_string(value);
    return value;
  }

  void ReadSections() {
    const toml::node* node = root_.get("section");
    if (node == nullptr) Fail(0, "section", "no section is given: write one [[section]] table for each");
    const toml::array* list = node->as_array();
    if (list == nullptr || list->empty() || !list->is_array_of_tables()) {
      Fail(LineOf(*node), "section", "must be a list of tables, each written [[section]]");
    }
    std::vector<WrittenSection> written;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const toml::table& table = *(*list)[i].as_table();
      const std::string path = "section[" + std::to_string(i) + "]";
      CheckKeys(table, path, {"name", "width", "length", "offset"});
      WrittenSection section;
      section.width = Quantity(table, path, "width", QuantityKind::kLength, nullptr);
      section.length = Quantity(table, path, "length", QuantityKind::kLength, nullptr);
      if (const toml::node* name = table.get("name"); name != nullptr && !name->is_string()) {
        Fail(LineOf(*name), path + ".name", "must be a string, not " + std::string(TomlTypeName(*name)));
      }
      if (const toml::node* offset = table.get("offset")) {
        if (i == 0) Fail(LineOf(*offset), path + ".offset", "the first section has no offset: offsets are of a section from the one before it");
        const auto* text = offset->as_string();
        if (text == nullptr || text->get() != "centred") {
          section.explicitOffset = true;
          section.offset = QuantityOf(*offset, path + ".offset", QuantityKind::kLength);
        }
      }
      written.push_back(std::move(section));
    }
    if (const toml::node* mirror = root_.get("mirror")) {
      const auto* flag = mirror->as_boolean();
      if (flag == nullptr) Fail(LineOf(*mirror), "mirror", "must be true or false, not " + std::string(TomlTypeName(*mirror)));
      // Done before anything is counted or stored, so that the limit, the counts and the
      // placeholders cover the repeated sections too: three written sections give width.0 to
      // width.4.
      if (flag->get()) Mirror(written);
    }
    const int n = static_cast<int>(written.size()) - 1;
    if (n >= kExtendedDiscontinuityLimit) {
      Fail(LineOf(*node), "section", std::to_string(written.size()) + " sections are more than any analysis takes");
    }
    s_.discontinuityCount = StoreCount("discontinuities", n);
    for (int i = 0; i <= n; ++i) {
      s_.sectionWidth.push_back(Store("width." + std::to_string(i), written[i].width) * 0.001);
      s_.sectionLength.push_back(Store("length." + std::to_string(i), written[i].length) * 0.001);
    }
    for (int d = 0; d < n; ++d) {
      const WrittenSection& next = written[d + 1];
      // Entry d belongs to the step from section d to d + 1, hence the offset written at d + 1. A
      // centred step takes half the difference of the widths: 20 mm to 14 mm gives 3 mm. It gets
      // no text, so a layout with {offset.d} for it cannot be filled and the standard layout is
      // used.
      s_.offset.push_back(next.explicitOffset ? Store("offset." + std::to_string(d), next.offset) * 0.001
                                              : (s_.sectionWidth[d] - s_.sectionWidth[d + 1]) * 0.5);
    }
  }

  // The sections written are repeated in reverse after the last one, which is the centre and is not
  // repeated; a repeated discontinuity has the offset of its original, negated.
  static void Mirror(std::vector<WrittenSection>& sections) {
    const std::size_t last = sections.size() - 1;
    // Widths 10, 12, 14 become 10, 12, 14, 12, 10. With written offsets 1 and 2 the new steps get
    // -2, then -1: each copy takes the offset of the section after its original, because that step
    // is now passed backwards. A centred step changes sign by itself, as its offset follows from
    // the widths.
    for (std::size_t j = last; j-- > 0;) {
      WrittenSection copy = sections[j];
      const WrittenSection& after = sections[j + 1];
      copy.explicitOffset = after.explicitOffset;
      copy.offset = after.offset;
      copy.offset.value = -after.offset.value;
      // This text still shows the old sign; once it is cleared, NumberText writes the negated
      // value.
      copy.offset.verbatim.clear();
      // May reallocate the vector, so the reference after must not be used beyond this point.
      sections.push_back(std::move(copy));
    }
  }

  void ReadSweep() {
    const toml::table& sweep = RequiredTable("sweep");
    CheckKeys(sweep, "sweep", {"start", "stop", "intervals", "reported_mode"});
    s_.startFrequency = Store("start", Quantity(sweep, "sweep", "start", QuantityKind::kFrequency, nullptr)) * 1e9;
    s_.stopFrequency = Store("stop", Quantity(sweep, "sweep", "stop", QuantityKind::kFrequency, nullptr)) * 1e9;
    s_.intervalCount = StoreCount("intervals", Integer(sweep, "sweep", "intervals", std::nullopt));
    s_.outputMode = StoreCount("reported_mode", Integer(sweep, "sweep", "reported_mode", 1));
  }

  void ReadCounts() {
    bool extended = false;
    if (const toml::node* node = root_.get("accuracy")) {
      const auto* text = node->as_string();
      if (text == nullptr || (text->get() != "default" && text->get() != "extended")) {
        Fail(LineOf(*node), "accuracy", "must be \"default\" (the counts of [counts]) or \"extended\"");
      }
      extended = text->get() == "extended";
    }
    const toml::table* counts = OptionalTable("counts");
    static const toml::table kEmpty;
    const toml::table& table = counts != nullptr ? *counts : kEmpty;
    CheckKeys(table, "counts", {"basis", "kernel", "modes", "cascaded"});
    // One of the three is enough to make all three required below. The cascaded count is left out
    // of the test, so with extended accuracy a [counts] table holding just that one is accepted.
    const bool given = table.contains("basis") || table.contains("kernel") || table.contains("modes");
    if (!extended && counts == nullptr) {
      Fail(0, "counts", "the table [counts] is missing: give basis, kernel and modes, or accuracy = \"extended\"");
    }
    // These stand when extended accuracy is asked for without counts: the structure file then gets
    // the largest counts it can hold, and accuracy_ keeps its own defaults for the three.
    int basis = kBasisCapacity - 1;
    int kernel = kKernelCapacity - 1;
    int modes = kModeCapacity - 1;
    if (!extended || given) {
      basis = Integer(table, "counts", "basis", std::nullopt);
      kernel = Integer(table, "counts", "kernel", std::nullopt);
      modes = Integer(table, "counts", "modes", std::nullopt);
    }
    if (extended) {
      accuracy_.extended = true;
      if (given) {
        AnalysisCounts parsed;
        const std::string problem = ParseAnalysisCounts(
            std::to_string(basis) + "/" + std::to_string(kernel) + "/" + std::to_string(modes), parsed);
        if (!problem.empty()) Fail(LineOf(table), "counts", "with accuracy = \"extended\": " + problem);
        // Taken before the clamp below, so accuracy_ holds the counts asked for even where the
        // structure file gets smaller ones.
        accuracy_.basis = basis;
        accuracy_.kernel = kernel;
        accuracy_.modes = modes;
        // The structure file holds counts within its capacities; the extended analysis takes its own.
        basis = std::min(basis, kBasisCapacity - 1);
        kernel = std::min(kernel, kKernelCapacity - 1);
        modes = std::min(modes, kModeCapacity - 1);
      }
    }
    s_.basisCount = StoreCount("basis", basis);
    s_.kernelCount = StoreCount("kernel", kernel);
    s_.modeCount = StoreCount("modes", modes);
    // Needs ReadSections to have run: when left out, this is the number of discontinuities, those
    // of mirrored sections included.
    s_.cascadeCount = StoreCount("cascaded", Integer(table, "counts", "cascaded", s_.discontinuityCount));
  }

  void ReadWallsAndAir() {
    static const toml::table kEmpty;
    const toml::table* walls = OptionalTable("walls");
    const toml::table& w = walls != nullptr ? *walls : kEmpty;
    CheckKeys(w, "walls", {"conductivity", "expansion", "roughness"});
    const toml::node* conductivity = w.get("conductivity");
    const auto* lossless = conductivity != nullptr ? conductivity->as_string() : nullptr;
    // The word is matched before Quantity runs, which would evaluate it as an expression and look
    // for a parameter of that name. It gives 0, as does leaving the key out.
    s_.conductivity =
        lossless != nullptr && lossless->get() == "lossless"
            ? Store("conductivity", DescribedValue{0.0, QuantityKind::kConductivity, "", "0"})
            : Store("conductivity", Quantity(w, "walls", "conductivity", QuantityKind::kConductivity, "0 S/m"));
    s_.expansionCoefficient =
        Store("expansion", Quantity(w, "walls", "expansion", QuantityKind::kExpansion, "0 ppm/degC"));
    // The analysis's --roughness, carried beside the text as accuracy = "extended" is (mm read, um kept).
    const DescribedValue roughness = Quantity(w, "walls", "roughness", QuantityKind::kLength, "0 mm");
    // Written as a negated range test so that a NaN is refused too. The default of 0 mm passes, so
    // a failure means the key is present and the node fetched for the message is not null.
    if (!(roughness.value >= 0.0 && roughness.value <= 1.0)) {
      Fail(LineOf(*w.get("roughness")), "walls.roughness", "must be from 0 to 1000 um");
    }
    accuracy_.roughnessUm = roughness.value * 1000.0;
    const toml::table* air = OptionalTable("air");
    const toml::table& a = air != nullptr ? *air : kEmpty;
    CheckKeys(a, "air", {"temperature", "pressure", "humidity"});
    s_.temperature = Store("temperature", Quantity(a, "air", "temperature", QuantityKind::kTemperature, "25 degC"));
    s_.pressure = Store("pressure", Quantity(a, "air", "pressure", QuantityKind::kPressure, "760 mmHg"));
    s_.relativeHumidity = Store("humidity", Quantity(a, "air", "humidity", QuantityKind::kHumidity, "0 %"));
  }

  // The text in the layout the description keeps, when it still holds exactly these values; else in
  // the standard layout.
  std::string StructureText() {
    s_.titleLines = titles_;
    for (std::size_t i = 0; i < titles_.size(); ++i) texts_["title." + std::to_string(i + 1)] = titles_[i];
    if (const toml::table* layout = OptionalTable("layout")) {
      CheckKeys(*layout, "layout", {"text"});
      const toml::node* node = layout->get("text");
      if (node == nullptr || !node->is_string()) {
        Fail(LineOf(*layout), "layout.text", "must be a string: the structure file's text with {key} for each value");
      }
      std::optional<std::string> text = FillLayout(node->as_string()->get(), texts_);
      // A mismatch, such as a layout with four widths for a description that now has five
      // sections, leads to the standard layout without a message; a [layout] table of the wrong
      // shape is an error.
      if (text && LayoutHolds(*text, s_)) return *text;
    }
    return StructureFileText(s_, titles_);
  }

  const toml::table& root_;
  const ParameterValues* values_;
  std::array<std::string, 3> titles_;
  std::map<std::string, Parameter> parameters_;
  std::map<std::string, std::string> texts_;
  StructureDescription s_;
  RequestedAccuracy accuracy_;
};

}  // namespace

std::optional<CompiledDescription> CompileDescription(std::string_view toml, const std::string& file,
                                                      MessageSink& sink, const ParameterValues* values) {
  const auto report = [&](long long line, const std::string& key, const std::string& text) {
    std::string where = file + ": ";
    if (line > 0) where += "line " + std::to_string(line) + ": ";
    if (!key.empty()) where += "key " + key + ": ";
    sink.Report({where + text, kDescriptionCaption});
    return std::nullopt;
  };
  // Declared outside the try blocks because the Compiler refers to it and points into its nodes
  // until Compile returns. The result holds copies of its own and may outlive it.
  toml::table root;
  try {
    root = toml::parse(toml);
  } catch (const toml::parse_error& error) {
    return report(static_cast<long long>(error.source().begin.line), "",
                  "not valid TOML: " + std::string(error.description()));
  }
  try {
    return Compiler(root, values).Compile();
  } catch (const DescriptionError& error) {
    return report(error.line, error.key, error.text);
  }
}

}  // namespace korvane
