// Entry point of the plot tests: the application object that drawing needs, offscreen, then the tests.
#include <gtest/gtest.h>

#include "plot/plot_application.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer build: fontconfig keeps caches it never frees once a picture's fonts are loaded;
// they are not leaks of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  korvane::EnsurePlotApplication();
  return RUN_ALL_TESTS();
}
