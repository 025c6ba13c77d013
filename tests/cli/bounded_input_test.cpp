// Inputs that would be read without end or block: a device or a FIFO given to converge, and a
// structure file beyond the size a structure file may hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing::HasSubstr;
using testing_support::ProcessResult;
using testing_support::TemporaryFolder;

TEST(BoundedInput, ConvergeRefusesADeviceAndAFifo) {
  TemporaryFolder folder;
  const std::string fifo = folder.File("pipe.iv");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& input : {std::string("/dev/zero"), fifo}) {
    const ProcessResult run = RunKorvane(folder, {"converge", input});
    EXPECT_EQ(run.status, 2) << input;
    EXPECT_THAT(run.err, HasSubstr("korvane: converge: the structure file '" + input + "'"));
    EXPECT_EQ(run.out, "");
  }
}

TEST(BoundedInput, AStructureFileBeyond16MiBIsRefusedUnread) {
  TemporaryFolder folder;
  const std::string large = folder.File("large.iv");
  std::filesystem::copy_file(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", large);
  std::filesystem::resize_file(large, (16u << 20) + 1);  // sparse: nothing is written to disk
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{large}, std::vector<std::string>{"check", large},
        std::vector<std::string>{"converge", large}}) {
    const ProcessResult run = RunKorvane(folder, arguments);
    EXPECT_EQ(run.status, 1) << arguments[0];
    const std::string said = run.out + run.err;  // check reports on standard output
    EXPECT_THAT(said, HasSubstr(large));
    EXPECT_THAT(said, HasSubstr("holds more than 16 MiB (16777216 bytes), the most a structure file may hold"));
  }
}

}  // namespace
