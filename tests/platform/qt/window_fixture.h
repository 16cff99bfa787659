// The fixture of the window tests: an empty message log before, and no
// window, held key or queued message left after.
#pragma once

#include <gtest/gtest.h>

#include "message_log.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/test_support.h"

namespace qvtest {

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    message_log().clear();
    logged_messages().clear();
  }
  void TearDown() override {
    logged_messages().clear();
    win::test::reset();
    win::test::pump();
    win::MSG msg;
    while (win::peek_message(&msg, win::HWND(), 0, 0, 1)) {
    }
    message_log().clear();
  }
};

}  // namespace qvtest
