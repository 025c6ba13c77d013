#pragma once

namespace korvane {

// Ignores SIGXFSZ for the whole process, so that a write beyond the file-size limit (ulimit -f) fails
// as on a full disk, with a message and the older file kept, instead of ending the process with a cut
// file. Called first in a program's main; a library used inside another program leaves it alone.
void IgnoreFileSizeSignal();

}  // namespace korvane
