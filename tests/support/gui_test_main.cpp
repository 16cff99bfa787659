// The main of every GUI test program: the tests run headless on Qt's
// offscreen platform unless the environment names another, with the
// windowing layer started once for the whole program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/app_start.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  win::start(argc, argv);
  int status = RUN_ALL_TESTS();
  win::stop();
  return status;
}
