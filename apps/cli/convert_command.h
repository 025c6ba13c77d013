#pragma once

namespace korvane::cli {

// `korvane convert IN -o OUT`: a structure file to a structure description (OUT named *.kvs.toml)
// or a description to its structure file (IN named *.kvs.toml), the direction from the names.
// argv[0] is "convert". Exit status 0 when OUT was written, 1 when IN could not be converted, 2 on a
// usage error.
int RunConvertCommand(int argc, char** argv);

}  // namespace korvane::cli
