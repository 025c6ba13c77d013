/*
 * Checks how files are replaced on disk and when two paths count as one file. A replacement goes
 * through Open, Write and then Finish or Commit, and the target may change only at the commit.
 * ReplaceFileWith does the whole sequence in one call and reports how far it came. Tests that need
 * files build them in a temporary folder and read back contents, permissions and the number of
 * entries, so a temporary left behind shows as one entry too many.
 */
#include "base/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_identity.h"
#include "support/test_support.h"

namespace {

using korvane::ReplacementFile;
using testing_support::Fixture;
using testing_support::MakeFixture;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

// Counts without descending into subfolders; the iterator leaves out "." and "..". A folder
// holding only the target gives 1, and a forgotten temporary beside it would give 2.
std::size_t EntryCount(const TemporaryFolder& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(ReplacementFile, TheTargetChangesOnlyAtTheCommitAndOtherwiseNotAtAll) {
  TemporaryFolder folder;
  const std::string target = folder.File("r.spv");
  WriteWholeFile(target, "older\n");
  // Neither 0600 nor the 0644 that a umask of 022 gives, so the mode check at the end can tell a
  // mode carried over from a default one.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  {
    ReplacementFile file;
    ASSERT_TRUE(file.Open(target));
    // A rename cannot cross file systems, so the temporary has to be made in the target's own
    // folder.
    EXPECT_EQ(std::filesystem::path(file.temporaryPath()).parent_path(), folder.path());
    EXPECT_TRUE(file.Write("new\n"));
    // Finish completes the temporary but does not put it in place, so the target still reads as
    // before.
    EXPECT_TRUE(file.Finish());
    EXPECT_EQ(ReadWholeFile(target), "older\n");
  }  // not committed: the temporary goes, the target stays
  EXPECT_EQ(ReadWholeFile(target), "older\n");
  EXPECT_EQ(EntryCount(folder), 1u);

  ReplacementFile file;
  ASSERT_TRUE(file.Open(target));
  EXPECT_TRUE(file.Write(std::string(100000, 'x')));  // beyond what is held before a write
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(ReadWholeFile(target), std::string(100000, 'x'));
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(status.st_mode & 07777, 0640u);  // the permissions of the file it replaced
  EXPECT_EQ(EntryCount(folder), 1u);
}

TEST(ReplacementFile, ALinkIsWrittenThroughAndAReadOnlyFileIsNotReplaced) {
  TemporaryFolder folder;
  MakeFixture(folder, {"real.s2p", "older\n"});
  MakeFixture(folder, {"link.s2p", "<link>real.s2p"});
  ASSERT_TRUE(korvane::ReplaceFileWith(folder.File("link.s2p"), "new\n").written);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.s2p")));
  EXPECT_EQ(ReadWholeFile(folder.File("real.s2p")), "new\n");

  // Renaming over a file needs write permission on its folder, not on the file, so the refusal has
  // to come from looking at the mode of the link's target.
  ASSERT_EQ(chmod(folder.File("real.s2p").c_str(), 0444), 0);
  const korvane::ReplacementOutcome refused = korvane::ReplaceFileWith(folder.File("link.s2p"), "newer\n");
  EXPECT_FALSE(refused.written);
  EXPECT_TRUE(refused.readOnly);
  EXPECT_EQ(ReadWholeFile(folder.File("real.s2p")), "new\n");
  EXPECT_EQ(korvane::CannotCreateText("Touchstone file", "x.s2p", true), "Cannot replace the read-only Touchstone file\nx.s2p");

  const korvane::ReplacementOutcome nowhere = korvane::ReplaceFileWith(folder.File("missing/x.s2p"), "x");
  EXPECT_FALSE(nowhere.written);
  EXPECT_FALSE(nowhere.created);
  EXPECT_EQ(nowhere.error, ENOENT);
}

TEST(ReplacementFile, ADeviceIsWrittenInPlaceAndItsFailureReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const korvane::ReplacementOutcome full = korvane::ReplaceFileWith("/dev/full", "text");
  // The device opens and only the write fails, hence created without written; in a missing folder
  // neither is set.
  EXPECT_FALSE(full.written);
  EXPECT_TRUE(full.created);
  EXPECT_EQ(full.error, ENOSPC);
  EXPECT_TRUE(korvane::ReplaceFileWith("/dev/null", "text").written);
  // Putting a temporary in its place would have turned the device into a regular file.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(ReplacementFile, APairIsPutInPlaceOnlyWhenBothAreComplete) {
  TemporaryFolder folder;
  WriteWholeFile(folder.File("a"), "older a\n");
  WriteWholeFile(folder.File("b"), "older b\n");
  ReplacementFile first;
  ReplacementFile second;
  ASSERT_TRUE(first.Open(folder.File("a")));
  ASSERT_TRUE(second.Open(folder.File("b")));
  first.Write("new a\n");
  second.Write("new b\n");
  second.Discard();  // as a failed write leaves it
  // The second file has nothing left to commit, so the first must stay out of place too, although
  // its own text is complete.
  EXPECT_FALSE(korvane::CommitTogether(first, second));
  EXPECT_EQ(ReadWholeFile(folder.File("a")), "older a\n");
  EXPECT_EQ(ReadWholeFile(folder.File("b")), "older b\n");
  EXPECT_EQ(EntryCount(folder), 2u);
}

TEST(FileIdentity, PathsAreTheSameFileWhateverTheirSpelling) {
  TemporaryFolder folder;
  // The order matters, as a hard link needs its file to exist already. new.spv is never made, and
  // other.spv has the same content as f.spv, so equal bytes cannot pass for identity.
  for (const Fixture& fixture : std::vector<Fixture>{{"f.spv", "x"},
                                                     {"hard.gdv", "<hardlink>f.spv"},
                                                     {"soft.gdv", "<link>f.spv"},
                                                     {"sub", "<directory>"},
                                                     {"here", "<link>."},
                                                     {"dangling.csv", "<link>new.spv"},
                                                     {"other.spv", "x"}}) {
    MakeFixture(folder, fixture);
  }
  struct Case {
    std::string a, b;
    bool same;
  };
  // new.spv and no/such/x do not exist, so there is no inode to compare and the answer must come
  // from resolving the path. dangling.csv equals new.spv because writing through the link would
  // create that file.
  const std::vector<Case> cases = {
      {"f.spv", "./f.spv", true},          {"f.spv", "sub/../f.spv", true},
      {"f.spv", "hard.gdv", true},         {"f.spv", "soft.gdv", true},
      {"f.spv", "here/f.spv", true},       {"f.spv", "other.spv", false},
      {"new.spv", "./new.spv", true},      {"new.spv", "sub/../new.spv", true},
      {"new.spv", "here/new.spv", true},   {"new.spv", "dangling.csv", true},
      {"new.spv", "sub/new.spv", false},   {"f.spv", "new.spv", false},
      {"no/such/x", "no/./such/x", true},  {"no/such/x", "no/such/y", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvane::SameFile(folder.File(c.a), folder.File(c.b)), c.same) << c.a << " and " << c.b;
  }
  EXPECT_TRUE(korvane::IsDanglingLink(folder.File("dangling.csv")));
  EXPECT_FALSE(korvane::IsDanglingLink(folder.File("soft.gdv")));
  EXPECT_FALSE(korvane::IsDanglingLink(folder.File("new.spv")));
}

}  // namespace
