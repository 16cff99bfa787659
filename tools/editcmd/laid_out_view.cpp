/*
 * Lays a document window's page out in an editing canvas inside a bare top-level frame. The
 * constructor starts the windowing layer, then builds the font cache, frame and canvas, and
 * empties the message queue by hand around the layout. The layer is shared through a count of
 * users, so form controls and a canvas can both hold it.
 */
#include "tools/editcmd/laid_out_view.h"

#include <cstdlib>

#include "platform/qt/app_start.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "styles/font_cache.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_frame.h"

namespace {

const char kFrameClass[] = "EditcmdFrame";

// A plain top-level window holding the canvas.
class PlainFrame : public ViewFrame {
 public:
  PlainFrame(int width, int height) {
    // The initializer runs for the first frame only; later ones reuse the class name.
    static const bool registered = [] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = win::def_window_proc;
      wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
      wc.lpszClassName = kFrameClass;
      return win::register_class(wc) != 0;
    }();
    (void)registered;
    hwnd_ = win::create_window(0, kFrameClass, "editcmd", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0,
                               width + 40, height + 60, win::HWND(), win::HMENU(), win::kInstance, nullptr);
  }
  ~PlainFrame() override {
    if (win::is_window(hwnd_)) win::destroy_window(hwnd_);
  }
  win::HWND frameWindow() override { return hwnd_; }
  int paneMode() override { return -1; }
  int splitterWidth() override { return 0; }

 private:
  win::HWND hwnd_;
};

// Runs what the windowing layer has queued (sizes, paints).
void drain() {
  win::MSG msg;
  while (win::peek_message(&msg, win::HWND(), 0, 0, win::PM_REMOVE)) {
    win::translate_message(&msg);
    win::dispatch_message(&msg);
  }
}

}  // namespace

namespace {
int g_windowing_users = 0;
}

void start_windowing() {
  if (g_windowing_users++ > 0) return;
  // The final 0 keeps a value the environment already has.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The platform's warnings (no runtime folder, no raising of windows
  // offscreen) would mix with the script's output.
  setenv("QT_LOGGING_RULES", "*.warning=false", 0);
  // Static because Qt's application object refers to argc and argv as long as it lives.
  static int argc = 1;
  static char name[] = "editcmd";
  static char* argv[] = {name, nullptr};
  win::start(argc, argv);
}

void stop_windowing() {
  // An unmatched stop is ignored. With two users the first stop leaves 1 and returns; the second
  // reaches 0.
  if (g_windowing_users <= 0 || --g_windowing_users > 0) return;
  win::stop();
}

LaidOutView::LaidOutView(DocView* window, int width, int height) {
  start_windowing();
  fonts_ = std::make_unique<FontCache>(win::HDC());
  for (const char* face : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) fonts_->enumerateFonts(face);
  frame_ = std::make_unique<PlainFrame>(width, height);
  canvas_ = std::make_unique<EditCanvas>(frame_.get(), window);
  window->addView(canvas_.get());
  canvas_->createWindow();
  const int bars = canvas_->scrollBarHeight();
  // Grown by the bars so the page keeps its size: 400 x 300 with bars of 15 makes 415 x 315.
  win::move_window(canvas_->handle(), 0, 0, width + bars, height + bars, true);
  drain();
  canvas_->relayout(true);
  drain();
}

LaidOutView::~LaidOutView() {
  // Reset by hand, since the members' own destruction would come only after stop_windowing(). The
  // canvas was given the frame's pointer, so it goes first.
  canvas_.reset();
  frame_.reset();
  fonts_.reset();
  stop_windowing();
}
