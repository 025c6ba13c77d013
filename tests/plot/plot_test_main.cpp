// Entry point of the plot tests: the application object that drawing needs, offscreen, then the tests.
#include <gtest/gtest.h>

#include "plot/plot_application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  korvane::EnsurePlotApplication();
  return RUN_ALL_TESTS();
}
