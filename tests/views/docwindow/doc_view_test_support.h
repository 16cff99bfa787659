// What the document window tests share: a recording view (a view window
// that logs the locks, unlocks, re-formats and notices it gets), a
// document window that logs its selections, and a fixture that imports a
// page with the product's HTML rules and display options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/visible_positions.h"
#include "document/model/document.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "sgml/editable_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/format_value.h"
#include "tests/document/build/document_builder_fixture_test.h"
#include "tests/views/window/view_test_support.h"
#include "views/docwindow/doc_view.h"

namespace docviewtest {

class RecordingView : public viewtest::TestView {
 public:
  RecordingView(ViewFrame* frame, std::string name, std::vector<std::string>* log)
      : TestView(frame), name_(std::move(name)), log_(log) {}

  void viewControl(int code) override {
    switch (code) {
      case kLock: note("lock"); break;
      case kUnlock: note("unlock"); break;
      case kUnlockRedraw: note("unlock redraw"); break;
      default: break;
    }
    TestView::viewControl(code);
  }
  void reformatAroundSelection() override { note("reformat"); }
  void redrawWhole() override { note("redraw"); }
  void relayoutFromTop() override { note("relayout"); }
  void formatValueReplaced(DocNode*) override { note("value replaced"); }
  void nodeStyleChanged(DocNode*) override { note("style changed"); }
  void nodeHidden(DocNode*) override {
    note("hidden");
    if (!failNextHide) return;
    failNextHide = false;
    raise_failure(new AppFail(AppFail::Application));
  }
  void nodeShown(DocNode*) override { note("shown"); }
  void rangeWillChange(const DocLocation& range) override {
    note("will change");
    positions -= counted(range);
    if (!failNextChange) return;
    failNextChange = false;
    raise_failure(new AppFail(AppFail::Application));
  }
  void rangeDidChange(const DocLocation& range, bool) override { positions += counted(range); }

  bool failNextChange = false;
  // The document's count of positions as the notices alone keep it, the
  // way a layout keeps its division of the document: a range told before
  // an edit is taken out, one told after it is counted in.
  int64_t positions = 0;
  static int64_t counted(const DocLocation& range) {
    return comparePositions(range.node(), range.start(), range.node(), range.end());
  }
  bool failNextHide = false;

 private:
  void note(const char* what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>* log_;
};

class RecordingDocView : public DocView {
 public:
  RecordingDocView(Document* document, DisplayOptions* options, std::vector<std::string>* log)
      : DocView(document, options), log_(log) {}
  void setSelection(const DocLocation& location) override {
    log_->push_back("select");
    DocView::setSelection(location);
  }
  void refreshNodeFormat(DocNode* node) override {
    refreshed.push_back(node);
    DocView::refreshNodeFormat(node);
  }

  // The nodes whose format values were refreshed, in order.
  std::vector<DocNode*> refreshed;

 private:
  std::vector<std::string>* log_;
};

class DocViewTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    colors_ = std::make_unique<ColorMap>();
  }
  void TearDown() override {
    view.reset();
    options.reset();
    colors_.reset();
    BuilderTest::TearDown();
  }

  // Imports the page; the window gets the display options of its rules
  // (none with `withOptions` false) and the two recording views.
  void load(const std::string& page, bool withOptions = true) {
    auto* document = new Document();
    {
      DocumentTarget target(*document);
      HtmlLoader loader(&batch_loader_application());
      builder_test::parse_stream(loader, target, page);
    }
    ASSERT_NE(document->rules(), nullptr);
    if (withOptions) {
      // The options built with the program; a missing file is never made
      // anew here (the question is cancelled).
      setrc("styles_path", builder_test::bin_dir().c_str());
      app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 1; };
      catch_frame([&] { options = open_display_options(*document->rules()); },
                  [] { set_pending_failure(nullptr); });
      ASSERT_NE(options, nullptr);
    }
    view = std::make_unique<RecordingDocView>(document, options.get(), &log);
    doc = document;
    view->addView(&main);
    view->addView(&second);
    log.clear();
  }

  int id(const char* name) const { return doc->rules()->elementRules().elementIndexByName(name); }
  DocNode* element(const char* name, int nth = 0) const {
    int wanted = id(name);
    DocNode* root = doc->root();
    for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
      if (n->elementId() == wanted && nth-- == 0) return n;
    return nullptr;
  }
  std::vector<std::string> takeLog() {
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
  }

  std::vector<std::string> log;
  viewtest::HostFrame frame;
  RecordingView main{&frame, "main", &log};
  RecordingView second{&frame, "second", &log};
  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<DisplayOptions> options;
  std::unique_ptr<RecordingDocView> view;
  Document* doc = nullptr;
};

}  // namespace docviewtest
