/*
 * Gives the tests message capture, temporary folders, files, locales and child processes. A
 * TemporaryFolder is the workplace for most of it: fixtures are made in it, and a started program
 * writes its output files there, which RunProgram reads back after the program has ended. Message
 * handler and locale are process-wide state, so the code that changes them also puts them back.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

MessageRecorder::MessageRecorder() {
  // The handler holds a pointer to this recorder, so the recorder must outlive its installation.
  // Nested recorders must end in reverse order, as each restores the handler it found.
  previous_ = korvane::SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
    messages_.push_back({text, caption});
  });
}

MessageRecorder::~MessageRecorder() { korvane::SetMessageBoxHandler(std::move(previous_)); }

TemporaryFolder::TemporaryFolder() {
  std::random_device device;
  std::mt19937_64 generator(device());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "korvane-test-" << std::hex << generator();
    const std::filesystem::path candidate = base / name.str();
    // False means that a folder of this name already exists. Trying another name then keeps two
    // tests from sharing a folder.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Removing entries needs write and search permission on the folder, which a test may have taken
  // away. Errors go to a code because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  // False also for a file that exists but cannot be opened.
  if (exists) *exists = static_cast<bool>(in);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  // Groups of three digits: 1234567 is written as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
  char do_thousands_sep() const override { return '.'; }
};

void RestoreClassicLocale() {
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace

int ForEachCommaDecimalLocale(const std::function<void()>& body) {
  // The locale owns the facet and deletes it. This pass needs no installed locale and is not
  // counted in the result, so 0 means that only this one ran.
  std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  body();
  RestoreClassicLocale();
  int tried = 0;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    // A null result means that the locale is not installed. One that loads without a decimal comma
    // is skipped too.
    if (std::setlocale(LC_ALL, name) == nullptr || *std::localeconv()->decimal_point != ',') {
      RestoreClassicLocale();
      continue;
    }
    std::locale::global(std::locale(name));
    body();
    RestoreClassicLocale();
    ++tried;
  }
  return tried;
}

std::string TestDataPath(const std::string& relative) { return std::string(KORVANE_TEST_DATA_DIR) + "/" + relative; }

void MakeFixture(const TemporaryFolder& folder, const Fixture& fixture) {
  const std::string path = folder.File(fixture.first);
  const std::string& content = fixture.second;
  // The content doubles as a tag for special files. A link target is used as given, while a hard
  // link names a file in the same folder that must already exist: "<hardlink>a.txt" links to a.txt
  // there.
  if (content == "<directory>") {
    std::filesystem::create_directory(path);
  } else if (content == "<fifo>") {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path);
  } else if (content.rfind("<link>", 0) == 0) {
    std::filesystem::create_symlink(content.substr(6), path);
  } else if (content.rfind("<hardlink>", 0) == 0) {
    std::filesystem::create_hard_link(folder.File(content.substr(10)), path);
  } else {
    WriteWholeFile(path, content);
  }
}

std::string InFolder(const TemporaryFolder& folder, std::string text) {
  const std::string folderPath = folder.path().string() + "/";
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, folderPath);
    // Continues after the inserted path, so an @ within the folder's own path is not replaced
    // again.
    at += folderPath.size();
  }
  return text;
}

void ExecProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit ends the forked child without running the exit handlers
  // or flushing the stream buffers copied from the parent.
  _exit(127);
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments, const TemporaryFolder& folder,
                   const ProcessLimits& limits) {
  const std::string outPath = folder.File("stdout.txt");
  const std::string errPath = folder.File("stderr.txt");
  const pid_t child = fork();
  if (child == 0) {
    const std::string& outFile = limits.standardOutput.empty() ? outPath : limits.standardOutput;
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // A negative value sets no limit. Writing past the limit raises SIGXFSZ, which ends the
    // program by default; with the signal ignored, the write fails with EFBIG instead.
    if (limits.fileSizeBytes >= 0) {
      // An ignored signal stays ignored across exec.
      signal(SIGXFSZ, limits.sizeSignalIgnored ? SIG_IGN : SIG_DFL);
      // Soft and hard limit are equal, so an unprivileged program cannot raise its own limit.
      const rlimit size{static_cast<rlim_t>(limits.fileSizeBytes), static_cast<rlim_t>(limits.fileSizeBytes)};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(126);
    }
    if (limits.onlyCpu >= 0) {
      cpu_set_t mask;
      CPU_ZERO(&mask);
      CPU_SET(limits.onlyCpu, &mask);
      if (sched_setaffinity(0, sizeof mask, &mask) != 0) _exit(126);
    }
    ExecProgram(program, arguments);
  }
  return child;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const TemporaryFolder& folder, const ProcessLimits& limits) {
  const pid_t child = StartProgram(program, arguments, folder, limits);
  int status = 0;
  waitpid(child, &status, 0);
  ProcessResult result;
  // An exit code is 0 to 255, so -1 stands apart as an end by signal, such as SIGXFSZ.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadWholeFile(folder.File("stdout.txt"));
  result.err = ReadWholeFile(folder.File("stderr.txt"));
  return result;
}

}  // namespace testing_support
