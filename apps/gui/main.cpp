// KORVANE desktop program: the analysis of inductive waveguide filters in one window.
#include "base/file_size_signal.h"
#include "gui/draw_app.h"

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  korvane::gui::TDrawApp app(argc, argv);
  return app.Run();
}
