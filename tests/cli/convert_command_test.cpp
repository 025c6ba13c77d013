/*
 * Runs the convert command as a process and checks that a structure file and its description hold
 * the same structure. One test converts a file, analyses both forms and converts back, comparing
 * bytes at each stage. The other expects refusals, with the status telling wrong arguments from
 * wrong content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

// The examples are copied before use, because an analysis writes its outputs beside its input.
const std::string kExamples = KORVANE_EXAMPLES_DIR;

// The analysis of a description writes, under its own name, the bytes of the analysis of the
// structure file it was converted from.
TEST(ConvertCommand, ADescriptionAnalysesToTheBytesOfItsStructureFile) {
  TemporaryFolder folder;
  std::filesystem::copy_file(kExamples + "/filter3.iv", folder.File("f.iv"));
  ASSERT_EQ(RunKorvane(folder, {"convert", folder.File("f.iv"), "-o", folder.File("g.kvs.toml")}).status, 0);
  ASSERT_EQ(RunKorvane(folder, {"-q", folder.File("f.iv"), folder.File("g.kvs.toml")}).status, 0);
  // The whole ending .kvs.toml gives way to .spv, not just the last three characters.
  EXPECT_EQ(ReadWholeFile(folder.File("g.spv")), ReadWholeFile(folder.File("f.spv")));
  EXPECT_EQ(ReadWholeFile(folder.File("g.gdv")), ReadWholeFile(folder.File("f.gdv")));
  ASSERT_EQ(RunKorvane(folder, {"convert", folder.File("g.kvs.toml"), "-o", folder.File("back.iv")}).status, 0);
  // Equal bytes mean that the title text and number formats survive the description too, not only
  // the dimensions.
  EXPECT_EQ(ReadWholeFile(folder.File("back.iv")), ReadWholeFile(folder.File("f.iv")));
}

TEST(ConvertCommand, RefusesWhatItCannotConvertAndWritesNothing) {
  TemporaryFolder folder;
  std::filesystem::copy_file(kExamples + "/filter3.iv", folder.File("f.iv"));
  // Both names end in .iv, so neither side is a description; that is a usage error with status 2.
  const testing_support::ProcessResult same = RunKorvane(folder, {"convert", folder.File("f.iv"), "-o", folder.File("g.iv")});
  EXPECT_EQ(same.status, 2);
  EXPECT_NE(same.err.find("one of IN and OUT must be a description"), std::string::npos) << same.err;
  WriteWholeFile(folder.File("bad.kvs.toml"), "[guide]\nheight = \"10 GHz\"\n");
  const testing_support::ProcessResult bad = RunKorvane(folder, {"convert", folder.File("bad.kvs.toml"), "-o", folder.File("bad.iv")});
  // The arguments are in order here and the content is wrong, hence status 1.
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "korvane: error: " + folder.File("bad.kvs.toml") +
                         ": line 2: key guide.height: must be a length (mm or another unit of a "
            "length), not 'GHz' (a frequency)\n");
  EXPECT_FALSE(std::filesystem::exists(folder.File("bad.iv")));
}

}  // namespace
