// KORVANE desktop program: the analysis of inductive waveguide filters in one window.
#include "gui/draw_app.h"

int main(int argc, char** argv) {
  TDrawApp app(argc, argv);
  return app.Run();
}
