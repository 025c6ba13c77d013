#pragma once

namespace korvane::cli {

// `korvane drawing FILE -o NAME.dxf [--corner-radius R]`: the H-plane outline of the channel as milled,
// for the workshop (formats/milled_drawing.h). argv[0] is "drawing". Exit status 0 when the drawing
// was written, 1 when FILE is refused (nothing is written), 2 on a usage error.
int RunDrawingCommand(int argc, char** argv);

}  // namespace korvane::cli
