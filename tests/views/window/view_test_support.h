// What the view tests share: a plain host frame (a top-level window that
// answers the pane mode and splitter width), a view whose content size is
// set by the test and whose paints are recorded, and a fixture that leaves
// no window, timer owner or hook behind.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "styles/font_cache.h"
#include "views/window/view_frame.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace viewtest {

inline const char* host_class() {
  static const char* name = [] {
    win::WNDCLASS wc;
    wc.lpfnWndProc = win::def_window_proc;
    wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
    wc.lpszClassName = "ViewTestHost";
    win::register_class(wc);
    return "ViewTestHost";
  }();
  return name;
}

class HostFrame : public ViewFrame {
 public:
  HostFrame(int width = 640, int height = 560) {
    hwnd_ = win::create_window(0, host_class(), "Host", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 10, 10, width,
                               height, win::HWND(), win::HMENU(), win::kInstance, nullptr);
  }
  ~HostFrame() override {
    if (win::is_window(hwnd_)) win::destroy_window(hwnd_);
  }
  win::HWND frameWindow() override { return hwnd_; }
  int paneMode() override { return mode; }
  int splitterWidth() override { return splitter; }

  int mode = -1;
  int splitter = 0;

 private:
  win::HWND hwnd_;
};

// A failure that counts its reports instead of showing an alert.
class CountedFail : public AppFail {
 public:
  explicit CountedFail(int* reports) : AppFail(Application), reports_(reports) {}
  void report(bool) override { ++*reports_; }

 private:
  int* reports_;
};

// Content of a settable size, white, with a red stripe on the document
// rows [stripeTop, stripeTop + 10); paints are recorded in document units.
template <class Base>
class PaintedView : public Base {
 public:
  template <class... Args>
  explicit PaintedView(Args&&... args) : Base(std::forward<Args>(args)...) {}
  int32_t contentHeight() override { return contentH; }
  int32_t contentWidth() override { return contentW; }
  void paintContent(const win::RECT& docRect) override {
    paints.push_back(docRect);
    if (failInPaint) {
      failInPaint = false;
      raise_failure(new CountedFail(&paintFailureReports));
    }
    Base::paintContent(docRect);
    if (stripeTop < 0 || !this->dc()) return;
    win::RECT stripe = this->docToViewRect({0, stripeTop, 10000, stripeTop + 10});
    win::HBRUSH red = win::create_solid_brush(win::rgb(255, 0, 0));
    win::fill_rect(this->dc(), stripe, red);
    win::delete_object(red);
  }

  int32_t contentH = 1000;
  int32_t contentW = 300;
  int32_t stripeTop = -1;
  bool failInPaint = false;
  int paintFailureReports = 0;
  std::vector<win::RECT> paints;
};

class TestView : public PaintedView<ViewWindow> {
 public:
  explicit TestView(ViewFrame* frame, int paneId = 100) : PaintedView<ViewWindow>(frame) { setControlId(paneId); }
};

// Creates the view's windows and gives its outer window a client size.
inline void place_view(ViewWindow& view, int width, int height) {
  view.createWindow();
  win::move_window(view.handle(), 0, 0, width, height, true);
  win::test::pump();
}

// A fresh configuration in a folder of its own for each test.
class ViewTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_configuration();
    reset_failure_state();
    folder_ = std::filesystem::temp_directory_path() /
              ("qv_views_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "qvapp4.ini") << "";
    args_ = {"qvapp4", "-nvdir", folder_.string(), "-nvconfig", (folder_ / "qvapp4.ini").string()};
    std::vector<char*> argv;
    for (std::string& arg : args_) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args_.size());
    init_configuration("qvapp4", argc, argv.data());
  }
  void TearDown() override {
    view_shell_hooks() = ViewShellHooks();
    win::test::reset();
    win::test::pump();
    reset_failure_state();
    reset_configuration();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::vector<std::string> args_;
};

// A view test with a font cache whose current font is the monospace face at
// 12 points; a_ is the width of one of its characters.
class MonoFontTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    fonts_ = std::make_unique<FontCache>(win::HDC());
    ASSERT_GT(fonts_->enumerateFonts("DejaVu Sans Mono"), 0);
    mono_ = fonts_->faceIndex("DejaVu Sans Mono");
    fonts_->selectFont(mono_, 12, 1, 0);
    a_ = fonts_->charWidth('x');
    ASSERT_GT(a_, 2);
  }
  void TearDown() override {
    fonts_.reset();
    ViewTest::TearDown();
  }

  std::unique_ptr<FontCache> fonts_;
  uint16_t mono_ = 0;
  int a_ = 0;
};

inline win::COLORREF pixel(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return win::rgb(static_cast<win::BYTE>(qRed(c)), static_cast<win::BYTE>(qGreen(c)),
                  static_cast<win::BYTE>(qBlue(c)));
}

}  // namespace viewtest
