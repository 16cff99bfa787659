// The main of every GUI test program: the tests run headless on Qt's
// offscreen platform unless the environment names another, with the
// windowing layer started once for the whole program, and with user
// folders of the program's own (private_user_folders.h).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/app_start.h"
#include "private_user_folders.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  use_private_user_folders();
  testing::InitGoogleTest(&argc, argv);
  win::start(argc, argv);
  int status = RUN_ALL_TESTS();
  win::stop();
  return status;
}
