// What the document frame tests share: a main window with an MDI client
// that the shell link answers, the pinned default font, an HTML page
// imported with the product's rules and display options into a document
// window whose main view records its close requests, and a frame for it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "sgml/editable_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/font_cache.h"
#include "tests/document/build/document_builder_fixture_test.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"
#include "views/docwindow/plain_main_pane.h"
#include "views/window/view_shell_hooks.h"

namespace frametest {

constexpr win::COLORREF kWhite = win::rgb(255, 255, 255);

class RecordingMainPane : public PlainMainPane {
 public:
  RecordingMainPane(ViewFrame* frame, RulesCheckedView* document, std::vector<std::string>* log)
      : PlainMainPane(frame, document), log_(log) {}
  void closeRequest(bool flag) override { log_->push_back(flag ? "close" : "open"); }

 private:
  std::vector<std::string>* log_;
};

class FrameDocView : public DocView {
 public:
  FrameDocView(Document* document, DisplayOptions* options) : DocView(document, options) {}
  DocPaneWindow* createMainView(ViewFrame* frame) override { return new RecordingMainPane(frame, this, &log); }
  std::vector<std::string> log;
};

inline win::HWND& test_client() {
  static win::HWND client;
  return client;
}

inline void ensure_strip_class(const char* format) {
  char name[32];
  std::snprintf(name, sizeof name, format, static_cast<int>(win::kInstance));
  win::WNDCLASS existing;
  if (win::get_class_info(win::kInstance, name, &existing)) return;
  win::WNDCLASS wc;
  wc.lpfnWndProc = win::def_window_proc;
  wc.hbrBackground = win::HBRUSH(win::COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  win::register_class(wc);
}

class FrameTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    setrc("default_font_name", "DejaVu Sans");
    setrc("tag_font_name", "DejaVu Sans");
    // The configuration lives for the whole run: settings tests change go back.
    setrc("one_line_context_view", "false");
    setrc("max_first_doc", "true");
    colors_ = std::make_unique<ColorMap>();
    fonts_ = std::make_unique<FontCache>(win::HDC());
    fonts_->enumerateFonts("DejaVu Sans");
    ensure_strip_class("NVSpltBox%d");
    ensure_strip_class("NVSpltBar%d");
    win::WNDCLASS wc;
    wc.lpfnWndProc = win::def_window_proc;
    wc.hbrBackground = win::HBRUSH(win::COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "FrameTestMain";
    win::register_class(wc);
    main_ = win::create_window(0, "FrameTestMain", "main", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 900, 700,
                               win::HWND(), win::HMENU(), win::kInstance, nullptr);
    win::CLIENTCREATESTRUCT ccs{win::HMENU(), 8000};
    test_client() = win::create_window(0, "MDICLIENT", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN, 0,
                                       0, 860, 640, main_, win::HMENU(1), win::kInstance, &ccs);
    ASSERT_TRUE(test_client());
    shell_link().mdiClient = [] { return test_client(); };
    DocumentFrame::forgetStructureViewSetting();
  }
  void TearDown() override {
    frame.reset();
    view.reset();
    options.reset();
    if (win::is_window(main_)) win::destroy_window(main_);
    test_client() = win::HWND();
    shell_link() = ShellLink();
    view_shell_hooks() = ViewShellHooks();
    DocumentFrame::forgetStructureViewSetting();
    fonts_.reset();
    colors_.reset();
    win::test::reset();
    win::test::pump();
    BuilderTest::TearDown();
  }

  // Imports the page into a new document window with the HTML rules'
  // display options.
  void load(const std::string& page) {
    auto* document = new Document();
    {
      DocumentTarget target(*document);
      HtmlLoader loader(&batch_loader_application());
      builder_test::parse_stream(loader, target, page);
    }
    ASSERT_NE(document->rules(), nullptr);
    setrc("styles_path", builder_test::bin_dir().c_str());
    app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 1; };
    catch_frame([&] { options = open_display_options(*document->rules()); }, [] { set_pending_failure(nullptr); });
    ASSERT_NE(options, nullptr);
    view = std::make_unique<FrameDocView>(document, options.get());
    view->rebuildFormatValues();
    doc = document;
  }
  // Loads the page and makes its frame, with or without the structure view.
  void open(const std::string& page, bool structure) {
    setrc("enable_structure_view", structure ? "true" : "false");
    load(page);
    frame = std::make_unique<DocumentFrame>(view.get());
    ASSERT_TRUE(frame->handle());
    win::move_window(frame->handle(), 0, 0, 760, 520, true);
    win::test::pump();
  }

  int id(const char* name) const { return doc->rules()->elementRules().elementIndexByName(name); }
  DocNode* element(const char* name, int nth = 0) const {
    int wanted = id(name);
    DocNode* root = doc->root();
    for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
      if (n->elementId() == wanted && nth-- == 0) return n;
    return nullptr;
  }
  // Every element of the document shows its children in the outline.
  void expandAll() {
    DocNode* root = doc->root();
    for (DocNode* n = root->firstChild(); n; n = n->nextInTreeWithin(root))
      if (n->isElement()) n->setFlags(n->flags() | node_flag::kExpanded);
  }
  // Tells the panes of the window that the selection changed.
  // The window shows a new selection in each of its panes.
  void select(DocNode* node, uint32_t start, uint32_t end) { view->setSelectionAt(node, start, end); }

  win::HWND main_;
  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<DisplayOptions> options;
  std::unique_ptr<FrameDocView> view;
  std::unique_ptr<DocumentFrame> frame;
  Document* doc = nullptr;
};

// The first column at which the row band [top, bottom) of the picture
// holds a pixel other than white; -1 when it is all white.
inline int first_ink_column(const QImage& image, int top, int bottom, int from = 0) {
  for (int x = from; x < image.width(); ++x)
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
  return -1;
}

// Whether the band holds any pixel other than white.
inline bool band_has_ink(const QImage& image, int top, int bottom) { return first_ink_column(image, top, bottom) >= 0; }

}  // namespace frametest
