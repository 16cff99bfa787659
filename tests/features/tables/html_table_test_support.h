// Pages with the product's HTML rules and display options in a document
// window, with the table editor installed: its first view logs the "will
// change" notice and the change notice ("view will change", "view
// changed"), and the tables of a page can be repaired and made graphical.
#pragma once

#include <string>
#include <vector>

#include "features/tables/install_table_editor.h"
#include "features/tables/table_repair.h"
#include "tests/features/tables/table_grid.h"
#include "tests/views/docwindow/doc_view_test_support.h"
#include "views/html/html_view.h"

namespace tabletest {

class NoticeView : public docviewtest::RecordingView {
 public:
  NoticeView(ViewFrame* frame, std::vector<std::string>* log) : RecordingView(frame, "view", log), log_(log) {}
  void rangeDidChange(const DocLocation& range, bool recompute) override {
    log_->push_back("view changed");
    RecordingView::rangeDidChange(range, recompute);
  }

 private:
  std::vector<std::string>* log_;
};

class HtmlTableTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    colors_ = std::make_unique<ColorMap>();
    install_table_conversion();
  }
  void TearDown() override {
    view.reset();
    options.reset();
    colors_.reset();
    BuilderTest::TearDown();
  }

  // The page in an HTML window whose one view is the notice log.
  void open(const std::string& page) {
    auto* document = new Document();
    {
      DocumentTarget target(*document);
      HtmlLoader loader(&batch_loader_application());
      builder_test::parse_stream(loader, target, page);
    }
    ASSERT_NE(document->rules(), nullptr);
    if (!options) {
      setrc("styles_path", builder_test::bin_dir().c_str());
      app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 1; };
      catch_frame([&] { options = open_display_options(*document->rules()); }, [] { set_pending_failure(nullptr); });
      ASSERT_NE(options, nullptr);
    }
    view.reset();
    view = std::make_unique<HtmlView>(document, options.get());
    doc = document;
    view->addView(&notices);
    log.clear();
  }
  int id(const char* name) const { return doc->rules()->elementRules().elementIndexByName(name); }
  DocNode* element(const char* name, int nth = 0) const {
    int wanted = id(name);
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->isElement() && n->elementId() == wanted && nth-- == 0) return n;
    return nullptr;
  }
  // Repairs the page and makes each of its tables graphical.
  void openGraphical(const std::string& page) {
    open(page);
    repairDocumentTables(*view);
    for (DocNode* body : bodies()) view->formatTableAtSelection(body, nullptr, true);
    log.clear();
  }
  std::vector<DocNode*> bodies() {
    std::vector<DocNode*> found;
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (view->isTableElement(n)) found.push_back(n);
    return found;
  }
  // Each row of the table body as "COLSTART:COLSPAN:ROWSPAN" of its cells
  // ("-" for an absent attribute), rows joined by "/".
  std::string rowsOf(DocNode* body) {
    std::string all;
    // The rows container, also where no definitions stand before it.
    DocNode* rows = element_child(body, 1) ? element_child(body, 1) : element_child(body, 0);
    for (DocNode* row : element_children(rows)) {
      if (!all.empty()) all += "/";
      std::string line;
      for (DocNode* cell : element_children(row)) {
        if (!line.empty()) line += " ";
        line += specified(cell, "COLSTART") + ":" + specified(cell, "COLSPAN") + ":" + specified(cell, "ROWSPAN");
      }
      all += line;
    }
    return all;
  }
  std::string specified(DocNode* node, const char* name) {
    BuilderAttributeRules rules(doc->rules()->elementRules());
    int index = rules.attributeIndexByName(node->elementId(), name);
    const char* value = index < 0 ? nullptr : static_cast<ElementNode*>(node)->specifiedValue(index, rules);
    return value ? value : "-";
  }

  std::vector<std::string> log;
  viewtest::HostFrame frame;
  NoticeView notices{&frame, &log};
  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<DisplayOptions> options;
  std::unique_ptr<HtmlView> view;
  Document* doc = nullptr;
};

}  // namespace tabletest
