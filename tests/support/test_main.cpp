// The main of every test program without windows: GoogleTest, with user
// folders of the program's own (private_user_folders.h).
#include <gtest/gtest.h>

#include "private_user_folders.h"

int main(int argc, char** argv) {
  use_private_user_folders();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
