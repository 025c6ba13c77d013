#pragma once

#include <string>

#include "base/message_facts.h"

namespace korvane {

// The note the command-line tool prints after a message box: what the box leaves out (which count
// is over which limit on which line, which discontinuity's sections do not overlap, where an
// invalid offset code stands), from the facts the core reports with it. Empty for a message
// without facts. A count over its limit is followed by how the front end asks for the extended
// analysis, which has no such limits.
enum class FrontEnd { kCommandLine, kDesktop, kPython };
std::string NoteFor(const korvane::MessageFacts& facts, FrontEnd frontEnd = FrontEnd::kCommandLine);

// How a front end asks for the extended analysis: "--extended", "Options > Extended accuracy", "extended=True".
const char* ExtendedOptionText(FrontEnd frontEnd);

}  // namespace korvane
