#include "tools/layout/layout_dump.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/headless/tool_setup.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/font_cache.h"
// After the styles headers: Qt's keyword macros would spoil their names.
#include "platform/qt/def_window_proc.h"
#include "platform/qt/window.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "views/layout/layout_context.h"
#include "views/source/source_layout_dump.h"
#include "views/source/source_view.h"
#include "views/layout/structured_layout.h"
#include "views/layout/structured_layout_dump.h"
#include "views/window/view_frame.h"

namespace {

// The hidden top-level window the pane lives in.
class ToolFrame : public ViewFrame {
 public:
  ToolFrame(int width, int height) {
    static const char* name = [] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = win::def_window_proc;
      wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
      wc.lpszClassName = "LayoutToolFrame";
      win::register_class(wc);
      return "LayoutToolFrame";
    }();
    hwnd_ = win::create_window(0, name, "layout", win::WS_OVERLAPPEDWINDOW, 0, 0, width, height, win::HWND(),
                               win::HMENU(), win::kInstance, nullptr);
  }
  ~ToolFrame() override {
    if (win::is_window(hwnd_)) win::destroy_window(hwnd_);
  }
  ToolFrame(const ToolFrame&) = delete;
  ToolFrame& operator=(const ToolFrame&) = delete;
  win::HWND frameWindow() override { return hwnd_; }
  int paneMode() override { return -1; }
  int splitterWidth() override { return 0; }

 private:
  win::HWND hwnd_;
};

// The pane the page is laid out for; it never paints.
class ToolPane : public DocPaneWindow {
 public:
  ToolPane(ViewFrame* frame, RulesCheckedView* document, int32_t width, int32_t height)
      : DocPaneWindow(frame, document), width_(width), height_(height) {}
  int32_t contentHeight() override { return height_; }
  int32_t contentWidth() override { return width_; }

 private:
  int32_t width_;
  int32_t height_;
};

// Batch questions answer their first button; the lines go to the error
// output as the page's diagnostics.
int tell_and_go_on(const char* const* lines, const char*, const char*) {
  for (int i = 0; lines && lines[i]; ++i) std::fprintf(stderr, i == 0 ? "%s\n" : "\t%s\n", lines[i]);
  return 0;
}

// The question whether to make missing display options anew: no, the
// tool reads the ones built with the program.
int cancel(const char* const*, const char*, const char*) { return 1; }

void report_and_settle() {
  current_failure()->report(false);
  set_pending_failure(nullptr);
}

bool read_file(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// HTML through the HTML loader, any other document type through the
// plain builder with the rules its identifiers map to; a failure is
// reported.
std::unique_ptr<Document> import_page(const std::string& bytes) {
  std::unique_ptr<Document> document = import_page_bytes(bytes, true);
  if (!document || !document->rules()) return nullptr;
  return document;
}

}  // namespace

int print_page_layout(const char* path, const char* config, int32_t width, int32_t height) {
  std::string bytes;
  if (!read_file(path, bytes)) {
    std::fprintf(stderr, "layout: cannot read \"%s\"\n", path);
    return 2;
  }
  app_services().ask_want_to_cancel = tell_and_go_on;
  if (!configure_product_tool("layout", config ? config : "/dev/null")) {
    std::fputs("layout: the configuration cannot start\n", stderr);
    return 1;
  }
  ColorMap colors;
  FontCache fonts{win::HDC()};
  std::unique_ptr<Document> document = import_page(bytes);
  if (!document) {
    std::fprintf(stderr, "layout: \"%s\" was not imported\n", path);
    return 1;
  }
  if (!getrc_string("styles_path", nullptr)) setrc("styles_path", program_folder().c_str());
  app_services().ask_want_to_cancel = cancel;
  std::unique_ptr<DisplayOptions> options;
  catch_frame([&] { options = open_display_options(*document->rules()); }, [] { set_pending_failure(nullptr); });
  app_services().ask_want_to_cancel = tell_and_go_on;
  if (!options) {
    std::fputs("layout: the display options beside the program cannot be read\n", stderr);
    return 1;
  }
  bool done = false;
  {
    // The window a document opens in: an HTML page is prepared as on
    // opening; another document type has a plain document window.
    std::unique_ptr<DocView> window;
    if (is_html_page(bytes)) {
      window = std::make_unique<HtmlView>(document.release(), options.get());
    } else {
      window = std::make_unique<DocView>(document.release(), options.get());
    }
    DocView& view = *window;
    ToolFrame frame(width, height);
    ToolPane pane(&frame, &view, width, height);
    pane.createWindow();
    win::move_window(pane.handle(), 0, 0, width, height, true);
    view.rebuildFormatValues();
    if (auto* page = dynamic_cast<HtmlView*>(&view)) page->prepareDocument();
    view.setFormatWidth(view.formatWidth(width));
    LayoutContext context;
    view.fillLayoutContext(context, &pane);
    // The page as its readers see it: no tags.
    context.showTags = false;
    done = catch_frame(
        [&] {
          StructuredLayout layout(&context, view.document()->root());
          layout.rebuild();
          layout.extendDown(height);
          dump_structured_layout(layout, std::cout);
        },
        report_and_settle);
  }
  std::cout.flush();
  return done ? 0 : 1;
}

int print_source_layout(const char* path) {
  std::string bytes;
  if (!read_file(path, bytes)) {
    std::fprintf(stderr, "layout: cannot read \"%s\"\n", path);
    return 2;
  }
  // The source colours are read from the configuration.
  if (!configure_product_tool("layout", "/dev/null")) {
    std::fputs("layout: the configuration cannot start\n", stderr);
    return 1;
  }
  ColorMap colors;
  FontCache fonts{win::HDC()};
  DisplayOptions options(nullptr);
  DocRootNode root;
  root.setText(CountedString(bytes.data(), static_cast<uint32_t>(bytes.size())));
  LayoutContext context;
  context.options = &options;
  context.view = nullptr;
  bool done = catch_frame(
      [&] {
        SourceView view(&context, &root);
        view.rebuild();
        dump_source_layout(view, std::cout);
      },
      report_and_settle);
  std::cout.flush();
  return done ? 0 : 1;
}
