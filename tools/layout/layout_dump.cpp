#include "tools/layout/layout_dump.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/tool_setup.h"
#include "document/counted_string.h"
#include "document/doc_root_node.h"
#include "document/document.h"
#include "document/document_builder_target.h"
#include "document/html_loader.h"
#include "document/html_loader_unknown_markup.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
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
#include "views/doc_pane_window.h"
#include "views/html_view.h"
#include "views/layout_box.h"
#include "views/layout_context.h"
#include "views/layout_line.h"
#include "views/line_array.h"
#include "views/source_layout_dump.h"
#include "views/source_view.h"
#include "views/structured_layout.h"
#include "views/text_run.h"
#include "views/view_frame.h"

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

std::unique_ptr<Document> import_page(const std::string& bytes) {
  auto document = std::make_unique<Document>();
  MemoryStream stream(static_cast<uint32_t>(bytes.size() + 1));
  if (!bytes.empty()) stream.putArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream.rewind();
  bool imported = false;
  {
    DocumentTarget target(*document);
    catch_frame(
        [&] {
          HtmlLoader loader(&batch_loader_application());
          imported = loader.parseStream(target, stream);
        },
        report_and_settle);
  }
  if (!imported || !document->rules()) return nullptr;
  return document;
}

void print_line(const LayoutLine& line, Justification justification) {
  int32_t width = 0;
  std::string text;
  for (TextRun* r = line.firstRun; r; r = r->next) {
    width += r->width;
    text.append(r->text.begin(), r->text.end());
  }
  std::cout << "line " << line.start << " x=" << line.contentX(justification) << " width=" << width
            << " height=" << line.height << " descent=" << line.descent << " |" << text << "|\n";
}

void print_window(const StructuredLayout& layout) {
  int32_t index = layout.startIndex();
  int32_t top = 0;
  for (const BoxEntry& entry : layout.boxes()) {
    const LayoutBox& box = *entry.box;
    std::cout << "box " << index << " top=" << top << " height=" << box.totalHeight() << " margins=" << box.topMargin
              << "," << box.bottomMargin << "\n";
    if (!entry.table) {
      const auto& lines = static_cast<const LineListBox&>(box);
      for (int32_t i = 0; i < lines.lines()->count(); ++i) print_line(*lines.lines()->get(i), lines.justification());
    }
    index += entry.length;
    top += box.totalHeight();
  }
}

}  // namespace

int print_page_layout(const char* path, int32_t width, int32_t height) {
  std::string bytes;
  if (!read_file(path, bytes)) {
    std::fprintf(stderr, "layout: cannot read \"%s\"\n", path);
    return 2;
  }
  app_services().ask_want_to_cancel = tell_and_go_on;
  if (!configure_product_tool("layout", "/dev/null")) {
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
  setrc("styles_path", program_folder().c_str());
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
    // The window a page opens in, prepared as on opening.
    HtmlView view(document.release(), options.get());
    ToolFrame frame(width, height);
    ToolPane pane(&frame, &view, width, height);
    pane.createWindow();
    win::move_window(pane.handle(), 0, 0, width, height, true);
    view.rebuildFormatValues();
    view.prepareDocument();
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
          print_window(layout);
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
