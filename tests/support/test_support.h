#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/drawing_context.h"
#include "base/message_box.h"
#include "base/message_sink.h"

namespace korvane {

// Prints a message readably in test failures.
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << '"' << message.caption << ": " << message.text << '"';
}

}  // namespace korvane

namespace testing_support {

// One message box as the code under test showed it.
using ShownMessage = korvane::Message;

// Records every message reported to it (it is a sink to hand to the core), and every message box
// shown through the platform's service while it exists, instead of writing it to standard error.
class MessageRecorder final : public korvane::MessageSink {
 public:
  MessageRecorder();
  ~MessageRecorder() override;
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void Report(const korvane::Message& message) override { messages_.push_back(message); }
  const std::vector<ShownMessage>& messages() const { return messages_; }

 private:
  std::vector<ShownMessage> messages_;
  korvane::MessageBoxHandler previous_;
};

// One text drawn on a drawing context.
struct DrawnText {
  int x;
  int y;
  std::string text;
  bool operator==(const DrawnText&) const = default;
};

// A drawing context that records what is drawn on it.
class RecordingDrawingContext : public korvane::DrawingContext {
 public:
  void DrawText(int x, int y, std::string_view text) override { drawn.push_back({x, y, std::string(text)}); }
  std::vector<DrawnText> drawn;
};

// A fresh empty folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of name inside the folder, as a string.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Whole content of a file (empty when it cannot be read); exists tells whether it could be opened.
std::string ReadWholeFile(const std::string& path, bool* exists = nullptr);

// Writes content to path, replacing the file.
void WriteWholeFile(const std::string& path, const std::string& content);

// Runs body under every comma-decimal locale at hand: a C++ locale with a comma numpunct, and each
// installed system locale (C and C++ at once) that writes the decimal comma. Restores the classic
// locale afterwards. Returns how many system locales were tried.
int ForEachCommaDecimalLocale(const std::function<void()>& body);

// Path of a fixture under tests/data.
std::string TestDataPath(const std::string& relative);

// Exit status and captured output of a program run as a child process.
struct ProcessResult {
  int status = -1;  // exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Limits the child process of RunProgram runs under.
struct ProcessLimits {
  // Largest file the child may write (RLIMIT_FSIZE), with SIGXFSZ ignored, so that a write beyond it
  // fails as on a full disk; -1: no limit.
  long long fileSizeBytes = -1;
  // False: SIGXFSZ keeps its default action (ending the process), as a shell's `ulimit -f` leaves it,
  // so that only the program itself can make the limit an ordinary write error.
  bool sizeSignalIgnored = true;
  // The file standard output goes to ("/dev/full"); empty: stdout.txt of the folder.
  std::string standardOutput;
  // The one CPU the child may run on (its affinity mask); -1: the parent's mask.
  int onlyCpu = -1;
};

// A file to make in a test's folder: its name and content; the contents "<directory>" and "<fifo>"
// make one, "<link>TARGET" a symbolic link to TARGET and "<hardlink>TARGET" a second name of the file
// TARGET (made before).
using Fixture = std::pair<std::string, std::string>;
void MakeFixture(const TemporaryFolder& folder, const Fixture& fixture);

// text with every "@" replaced by the folder's path and a slash: "@f.iv" is the path of f.iv in folder.
std::string InFolder(const TemporaryFolder& folder, std::string text);

// Runs program with the arguments, standard output and error captured in files of folder.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const TemporaryFolder& folder, const ProcessLimits& limits = {});

// Starts program with arguments as a child process, its standard output and error in the files
// stdout.txt and stderr.txt of folder, and returns the child's process id without waiting (for a
// test that signals it; wait for it with waitpid).
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments, const TemporaryFolder& folder,
                   const ProcessLimits& limits = {});

// In a child process after fork: replaces it by program with arguments (exit status 127 when it
// cannot be started).
[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& arguments);

// How many times slower than a Release build the code under test runs: a sanitizer build's programs
// are several times slower, so the waits and bounds of timing tests are scaled by this.
constexpr int SanitizerSlowdown() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return 8;
#else
  return 1;
#endif
}

// True in a sanitizer build, whose allocator keeps freed memory back: peak memory says nothing there.
constexpr bool UnderSanitizer() { return SanitizerSlowdown() > 1; }

}  // namespace testing_support
