#include "app/draw_window.h"

// File > Analyze. The analysis run is not wired into the desktop program yet: the command does
// nothing.
void TDrawWindow::CmAnalyze() {}
