// A main frame of its own for the tests of what it draws and relays: an
// empty configuration in a temporary folder, the shell's window classes
// and a shown MainFrame with its MDI client and status line.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/windows/main_frame.h"
#include "app/windows/window_classes.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/rc_init.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

class MainFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("qv_tips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "qvapp4.ini").close();
    reset_configuration();
    args_ = {"qvapp4", "-nvdir", folder_.string(), "-nvconfig", (folder_ / "qvapp4.ini").string()};
    std::vector<char*> argv;
    for (std::string& a : args_) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args_.size());
    ASSERT_EQ(init_configuration("qvapp4", argc, argv.data()), 0);
    ASSERT_TRUE(register_window_classes(win::kInstance));
    shell_link().mdiClient = mdi_client_window;
    frame_ = new MainFrame("Tips Test", "tt");
    set_main_frame(frame_);
    ASSERT_TRUE(frame_->window());
    window_ = frame_->window();
    win::show_window(window_, win::SW_SHOW);
    win::test::pump();
  }
  void TearDown() override {
    if (main_frame()) win::destroy_window(window_);
    win::MSG quit;
    while (win::peek_message(&quit, win::HWND(), win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE)) {
    }
    shell_link() = ShellLink();
    win::test::reset();
    reset_configuration();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::vector<std::string> args_;
  MainFrame* frame_ = nullptr;
  win::HWND window_;
};
