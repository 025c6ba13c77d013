// The command line's pictures, run on the real binary: --plot and --plot-file after an analysis in each
// format, with no display at all, the usage errors, a picture that cannot be written, and the plot
// command on existing results, good and bad.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDomDocument>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// Sets an environment variable (or removes it) for as long as it exists.
class ScopedEnvironment {
 public:
  // The old value is copied into a string before setenv or unsetenv can make getenv's pointer
  // stale. old_ stays empty if the variable was not set, which is not the same as set to an empty
  // string, so the destructor knows whether to set or remove it.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // This also runs when a failed ASSERT returns early, so a later test in the same process finds
  // the environment as it was.
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The program writes its default outputs beside the input, so an input is first copied into the
// temporary folder, which keeps them out of the test data and the examples. The full path is
// returned, ready to pass as an argument.
std::string Copy(const TemporaryFolder& folder, const std::string& from, const std::string& name) {
  const std::string path = folder.File(name);
  WriteWholeFile(path, ReadWholeFile(from));
  return path;
}

std::string Small(const TemporaryFolder& folder, const std::string& name) {
  return Copy(folder, TestDataPath("cli/small.iv"), name);
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The file is parsed whole, so one cut short fails even if its beginning looks right.
bool IsSvg(const std::string& path) {
  QDomDocument document;
  return document.setContent(QByteArray::fromStdString(ReadWholeFile(path))) &&
         document.documentElement().tagName() == QStringLiteral("svg");
}

// A file that does not load gives QSize(), which is -1 by -1 and so equals none of the expected
// sizes.
QSize PngSize(const std::string& path) {
  QImage image;
  return image.load(QString::fromStdString(path), "PNG") ? image.size() : QSize();
}

TEST(PlotCommandLine, PlotWritesAnSvgBesideEachInputWithoutADisplay) {
  // No display, and nothing naming a platform: the program draws offscreen by itself. A display that
  // does not exist is not even tried.
  ScopedEnvironment platform("QT_QPA_PLATFORM", nullptr);
  // Cleared as well as DISPLAY, since a Wayland session could otherwise still offer a display.
  ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
  // The cast gives both elements the type const char*; a bare nullptr beside a string literal
  // would leave the list without one common type. x11 lives inside the loop, so DISPLAY is
  // restored before the next pass.
  for (const char* display : {static_cast<const char*>(nullptr), ":97"}) {
    ScopedEnvironment x11("DISPLAY", display);
    TemporaryFolder folder;
    const std::string a = Small(folder, "a.iv");
    const std::string b = Copy(folder, std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", "b.iv");
    const ProcessResult run = RunKorvane(folder, {"--no-self-check", "--plot", a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(IsSvg(folder.File("a.svg")));
    EXPECT_TRUE(IsSvg(folder.File("b.svg")));
    EXPECT_NE(ReadWholeFile(folder.File("b.svg")).find("<title>KORVANE example: WR-90 three-cavity"),
              std::string::npos);
    // The analysis's own outputs are those of a run without pictures.
    TemporaryFolder plain;
    // The same input under the same name, but in a folder of its own, so neither run overwrites
    // the other's files. This run has neither --plot nor --no-self-check, so the comparison
    // requires that these options leave both outputs unchanged.
    const std::string c = Small(plain, "a.iv");
    ASSERT_EQ(RunKorvane(plain, {c}).status, 0);
    EXPECT_EQ(ReadWholeFile(folder.File("a.spv")), ReadWholeFile(plain.File("a.spv")));
    EXPECT_EQ(ReadWholeFile(folder.File("a.gdv")), ReadWholeFile(plain.File("a.gdv")));
  }
}

TEST(PlotCommandLine, PlotFileInEachFormat) {
  ScopedEnvironment platform("QT_QPA_PLATFORM", nullptr);
  ScopedEnvironment x11("DISPLAY", nullptr);
  TemporaryFolder folder;
  const std::string input = Small(folder, "f.iv");
  ProcessResult run = RunKorvane(folder, {"--plot-file", folder.File("page.svg"), input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(IsSvg(folder.File("page.svg")));
  // --plot-file by itself makes only the picture it names; the one beside the input belongs to
  // --plot.
  EXPECT_FALSE(Exists(folder.File("f.svg")));
  // The option may follow the input as well as precede it, and the suffix may be in capitals.
  // Without --plot-size the picture is 1600 by 1200.
  run = RunKorvane(folder, {input, "--plot-file", folder.File("page.PNG")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngSize(folder.File("page.PNG")), QSize(1600, 1200));
  run = RunKorvane(folder, {input, "--plot-file", folder.File("small.png"), "--plot-size", "640x400"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngSize(folder.File("small.png")), QSize(640, 400));
  run = RunKorvane(folder, {input, "--plot-file", folder.File("page.pdf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(folder.File("page.pdf")).rfind("%PDF", 0), 0u);
}

TEST(PlotCommandLine, UsageErrorsWriteNothing) {
  TemporaryFolder folder;
  const std::string input = Small(folder, "f.iv");
  const std::string other = Small(folder, "g.iv");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The messages are fragments looked for in the error text, so the words around them may change
  // without touching the table. In the last case two different outputs are given the same path.
  const std::vector<Case> cases = {
      {{"--plot-file", folder.File("p.jpg"), input}, "must end in .svg, .png or .pdf"},
      {{"--plot-file", folder.File("p"), input}, "must end in .svg, .png or .pdf"},
      {{"--plot-file", folder.File("p.svg"), input, other}, "a picture file needs exactly one input"},
      {{"--plot", "--plot-size", "10x10", input}, "--plot-size '10x10' is not WxH"},
      {{"--plot", "--plot-size", "big", input}, "--plot-size 'big' is not WxH"},
      {{"--plot-size", "800x600", input}, "need --plot or --plot-file"},
      {{"--overlay", "m.s2p", input}, "need --plot or --plot-file"},
      {{"--marker", "10", input}, "--marker needs --plot or --plot-file"},
      {{"--plot", "--marker", "-1", input}, "--marker -1 is not a frequency in GHz above 0"},
      {{"--plot", "--marker", "ten", input}, "--marker"},
      {{"--spv", folder.File("p.svg"), "--plot-file", folder.File("p.svg"), input},
       "would overwrite an input or another output"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = RunKorvane(folder, c.arguments);
    // Status 2 marks a usage error; a run that is accepted and then fails at its work ends with 1,
    // as in the tests below.
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The absent results file shows that the arguments are refused before the analysis writes
    // anything. The cases share one folder, so a file left by one would fail the later ones as
    // well.
    EXPECT_FALSE(Exists(folder.File("f.spv"))) << c.message;
  }
}

TEST(PlotCommandLine, PictureThatCannotBeWrittenIsAMessageAndTheResultsStay) {
  TemporaryFolder folder;
  const std::string input = Small(folder, "f.iv");
  const ProcessResult run = RunKorvane(folder, {"--plot-file", folder.File("no/such/folder/p.svg"), input});
  EXPECT_EQ(run.status, 1);
  // The text after the program's name is the one WritePageFile gives for a file it cannot create.
  // The status reports the lost picture even though both results files are written.
  EXPECT_EQ(run.err, "KORVANE: Cannot create the plot file\n" + folder.File("no/such/folder/p.svg") + "\n");
  EXPECT_FALSE(ReadWholeFile(folder.File("f.spv")).empty());
  EXPECT_FALSE(ReadWholeFile(folder.File("f.gdv")).empty());
}

TEST(PlotCommandLine, AnalysisThatStopsGetsNoPicture) {
  TemporaryFolder folder;
  const std::string bad = Copy(folder, TestDataPath("cli/geometry_error.iv"), "bad.iv");
  const std::string good = Small(folder, "good.iv");
  // The failing input comes first, so good.svg appears only if the program goes on to the next
  // input. The status is 1 all the same.
  const ProcessResult run = RunKorvane(folder, {"--plot", bad, good});
  EXPECT_EQ(run.status, 1);
  // The error text is compared whole, so its order and wording count. Section 0 ends at 22.86 mm
  // and section 1 begins at 30 mm, which leaves a gap of 7.14 mm and so no overlap.
  EXPECT_EQ(run.err,
            "VELD Analysis: Error in the geometry. Check the input data\n"
            "korvane: note: " +
                bad +
                ": discontinuity 0: section 0 (line 18), 22.86 mm wide, and section 1 (line 19), 10 mm wide at the "
                "offset 30 mm (line 22), do not overlap: section 0 spans 0 to 22.86 mm, section 1 30 mm to 40 mm\n"
                "korvane: note: no picture of " +
                bad + ": its analysis did not run to its end\n");
  EXPECT_FALSE(Exists(folder.File("bad.svg")));
  EXPECT_TRUE(IsSvg(folder.File("good.svg")));
}

TEST(PlotCommandLine, AnAnalysisOfTheFull2PortDrawsS22) {
  struct Case {
    std::vector<std::string> options;
    bool s22;
  };
  for (const Case& c : {Case{{}, false}, Case{{"--touchstone"}, true}, Case{{"--csv"}, true},
                        Case{{"--extended", "--touchstone"}, true}}) {
    TemporaryFolder folder;
    const std::string input = Copy(folder, std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", "f3.iv");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--plot", input});
    const ProcessResult run = RunKorvane(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadWholeFile(folder.File("f3.svg"));
    EXPECT_EQ(svg.find("|S22|") != std::string::npos, c.s22) << c.options.size();
    if (c.options == std::vector<std::string>{"--touchstone"}) {
      // The page of the run is the page of its files: the plot command, with the .s2p beside, draws the same.
      ASSERT_EQ(RunKorvane(folder, {"plot", folder.File("f3.spv"), "-o", folder.File("again.svg")}).status, 0);
      // Compared byte for byte, which holds only while the SVG contains nothing that varies
      // between the two runs, such as the time or its own file name.
      EXPECT_EQ(ReadWholeFile(folder.File("again.svg")), svg);
    }
  }
}

TEST(PlotCommandLine, PlotCommandDrawsExistingResultsWithWhatLiesBesideThem) {
  TemporaryFolder folder;
  const std::string input = Copy(folder, std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", "f3.iv");
  // The steps below share this folder and build on one another: this run makes f3.spv and f3.gdv,
  // which they then draw, break and remove, so their order matters.
  ASSERT_EQ(RunKorvane(folder, {input}).status, 0);
  ProcessResult run = RunKorvane(folder, {"plot", folder.File("f3.spv")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(IsSvg(folder.File("f3.svg")));
  run = RunKorvane(folder, {"plot", folder.File("f3.spv"), "-o", folder.File("f3.png"), "--plot-size", "800x600"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngSize(folder.File("f3.png")), QSize(800, 600));
  // A group-delay file beside it that is broken: said, and the page drawn without it.
  WriteWholeFile(folder.File("f3.gdv"), "Number of frequency points :\n200\n\nbogus\n\n");
  // The picture from the first step would satisfy the check below, so it is removed to show that
  // this run draws a new one.
  std::filesystem::remove(folder.File("f3.svg"));
  run = RunKorvane(folder, {"plot", folder.File("f3.spv")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "korvane: " + folder.File("f3.gdv") + ": line 4: not the column titles of a group-delay file: 'bogus'\n");
  EXPECT_TRUE(IsSvg(folder.File("f3.svg")));
  // An overlay that does not exist.
  run = RunKorvane(folder, {"plot", folder.File("f3.spv"), "--overlay", folder.File("m.s2p")});
  EXPECT_EQ(run.status, 1);
  // Searched for rather than compared whole, because the broken f3.gdv is still there and can add
  // its own message.
  EXPECT_NE(run.err.find("korvane: " + folder.File("m.s2p") + ": no such Touchstone file\n"), std::string::npos);
  // A 2-port beside the results adds |S22|; an overlay adds its dashed traces, named after its file.
  Copy(folder, TestDataPath("formats/korvane_layout.s2p"), "f3.s2p");
  // The broken file has to go, or the run would end with status 1 again. The 2-port was copied as
  // f3.s2p to share its stem with f3.spv, since the command below does not name it.
  std::filesystem::remove(folder.File("f3.gdv"));
  run = RunKorvane(folder, {"plot", folder.File("f3.spv"), "--overlay", TestDataPath("formats/korvane_layout.s2p"),
                            "--unwrap-phase"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadWholeFile(folder.File("f3.svg"));
  EXPECT_NE(svg.find("|S22|"), std::string::npos);
  EXPECT_NE(svg.find("|S21| korvane_layout.s2p"), std::string::npos);
  EXPECT_NE(svg.find("unwrapped"), std::string::npos);
  run = RunKorvane(folder, {"plot", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"-o,--output", "--plot-size", "--overlay", "--unwrap-phase"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST(PlotCommandLine, BadResultsFilesSayWhatIsWrongAndWhere) {
  TemporaryFolder folder;
  const std::string input = Small(folder, "s.iv");
  ASSERT_EQ(RunKorvane(folder, {input}).status, 0);
  const std::string results = ReadWholeFile(folder.File("s.spv"));
  struct Case {
    const char* name;
    std::string content;
    std::string message;  // after "korvane: PATH: "
    // Whether a picture is still expected. Files with some readable points are drawn, yet the
    // status is 1 in all four cases.
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"empty.spv", "", "the file is empty, so it is not a results file", false},
      {"other.spv", "hello\n", "line 1: not a results file: it begins with 'hello', not 'Number of frequency points :'",
       false},
      {"cut.spv", results.substr(0, results.size() - 45),
       "line 10: truncated: the last line is cut short after 2 of its 4 numbers; 4 of 5 points read; the points it "
       "holds are drawn",
       true},
      {"short.spv", results.substr(0, results.rfind('\n', results.size() - 2) + 1),
       "truncated: the header announces 5 points, the file holds 4 (an analysis that stopped early?); the points it "
       "holds are drawn",
       true},
  };
  for (const Case& c : cases) {
    WriteWholeFile(folder.File(c.name), c.content);
    const ProcessResult run = RunKorvane(folder, {"plot", folder.File(c.name)});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "korvane: " + folder.File(c.name) + ": " + c.message + "\n");
    // Dropping 3 characters keeps the dot: cut.spv becomes "cut." and then cut.svg.
    const std::string picture = folder.File(std::string(c.name).substr(0, std::string(c.name).size() - 3) + "svg");
    EXPECT_EQ(Exists(picture), c.drawn) << c.name;
  }
  const ProcessResult missing = RunKorvane(folder, {"plot", folder.File("none.spv")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "korvane: " + folder.File("none.spv") + ": no such results file\n");
  // No file at all, or an output suffix that names no picture format, is a usage error with status
  // 2, while a named file that does not exist gives 1 above.
  EXPECT_EQ(RunKorvane(folder, {"plot"}).status, 2);
  EXPECT_EQ(RunKorvane(folder, {"plot", folder.File("s.spv"), "-o", folder.File("s.gif")}).status, 2);
}

}  // namespace

TEST(PlotCommandLine, MarkersAreDrawnWithTheirTableOnWrittenPages) {
  TemporaryFolder folder;
  const std::string input = Copy(folder, std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", "f3.iv");
  const ProcessResult run = RunKorvane(folder, {"--plot", "--marker", "9.9", "--marker", "10.1", input});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadWholeFile(folder.File("f3.svg"));
  // The first marker becomes M1 and the second M2, with four decimals, so 9.9 reads 9.9000. The
  // search works because the SVG keeps these labels as text, not as outlines.
  for (const char* text : {"M1 9.9000 GHz", "M2 10.1000 GHz"}) EXPECT_NE(svg.find(text), std::string::npos) << text;
  // The plot command draws the same markers on the results it is given.
  ASSERT_EQ(RunKorvane(folder, {"plot", "--marker", "9.9", folder.File("f3.spv"), "-o", folder.File("p.svg")}).status, 0);
  EXPECT_NE(ReadWholeFile(folder.File("p.svg")).find("M1 9.9000 GHz"), std::string::npos);
}

TEST(PlotCommandLine, GoalsFileDrawsItsMasksAndSaysWhetherEachIsMet) {
  TemporaryFolder folder;
  const std::string input = Copy(folder, std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", "f3.iv");
  const std::string goals = std::string(KORVANE_EXAMPLES_DIR) + "/filter3_goals.toml";
  const ProcessResult run = RunKorvane(folder, {"--plot", "--goals", goals, input});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadWholeFile(folder.File("f3.svg"));
  // The fragment stops after the colon, before the verdict, so this checks that goal 1 is listed
  // with its limit and range, but not whether it is met.
  EXPECT_NE(svg.find("Goal 1: |S11| at most -23.00 dB over 9.8000 to 10.2000 GHz: "), std::string::npos);
  EXPECT_NE(svg.find("Goal 3: |S21| at most -10.00 dB"), std::string::npos);
  ASSERT_EQ(RunKorvane(folder, {"plot", "--goals", goals, folder.File("f3.spv"), "-o", folder.File("p.svg")}).status, 0);
  EXPECT_NE(ReadWholeFile(folder.File("p.svg")).find("Goal 2: |S21|"), std::string::npos);

  // A goals file with a mistake: what and where, and nothing written.
  const std::string bad = folder.File("bad.toml");
  WriteWholeFile(bad, "[[goal]]\nquantity = \"s99_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -23.0\n");
  const ProcessResult refused = RunKorvane(folder, {"--plot", "--goals", bad, Small(folder, "g.iv")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("bad.toml: line 2"), std::string::npos) << refused.err;
  // The goals are checked before the analysis writes its results, so a mistake in them costs no
  // run.
  EXPECT_FALSE(Exists(folder.File("g.spv")));
  EXPECT_NE(RunKorvane(folder, {"--goals", goals, Small(folder, "h.iv")}).err.find("--goals needs --plot"),
            std::string::npos);
}
