#pragma once

namespace korvane::cli {

// `korvane plot NAME.spv ... [-o PATH]`: draws the response page of results that already exist, from the
// results file and the group-delay file, 2-port file and structure file beside it where they exist.
// Returns 0 when every page was written from its files without a problem, 1 when a page could not be
// written or a file beside the results could not be used (the page is then drawn without it), 2 on a
// usage error.
int RunPlotCommand(int argc, char** argv);

}  // namespace korvane::cli
