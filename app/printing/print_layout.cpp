#include "app/printing/print_layout.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/printing/print_job.h"
#include "app/printing/print_pages.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/counted_string.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"
#include "platform/qt/device_context.h"
#include "styles/format_stack.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/docwindow/doc_view.h"
#include "views/layout/layout_context.h"
#include "views/layout/structured_layout.h"

using namespace win;

namespace {

// The pane as the printer's surface for its life: the printer's context,
// the printing flag and the printable width; everything back at its end.
class PrintingPane {
 public:
  // The stacks keep the records they resolved with the root's width:
  // they are reset before each width takes over.
  PrintingPane(DocView& view, DocPaneWindow& pane, HDC dc, int width) : view_(view), pane_(pane) {
    for (int i = 0; i < 2; ++i)
      if (FormatStack* stack = view.formatStack(i)) rights_[i] = stack->rootRight();
    view.resetFormatStacks();
    view.setFormatWidth(width);
    oldDc_ = pane.setDc(dc);
    pane.setPrinting(true);
  }
  ~PrintingPane() {
    pane_.setPrinting(false);
    pane_.setDc(oldDc_);
    view_.resetFormatStacks();
    for (int i = 0; i < 2; ++i)
      if (FormatStack* stack = view_.formatStack(i)) stack->setRootRight(rights_[i]);
  }
  PrintingPane(const PrintingPane&) = delete;
  PrintingPane& operator=(const PrintingPane&) = delete;

 private:
  DocView& view_;
  DocPaneWindow& pane_;
  HDC oldDc_;
  int32_t rights_[2] = {0, 0};
};

// Where a page that would end at `bottom` ends: the top of the line that
// `bottom` falls in, unless that line began on the page before.
int32_t page_end(LayoutEngine& layout, int32_t top, int32_t bottom) {
  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  layout.hitTest(0, bottom, node, offset, atLineStart);
  if (!node) return bottom;
  int32_t x = 0;
  int32_t y = bottom;
  bool atWindowStart = false;
  layout.lineTop(node, offset, atLineStart, x, y, atWindowStart);
  return y > top && y <= bottom ? y : bottom;
}

// The tops of the pages, and the layout's height last.
std::vector<int32_t> page_tops(LayoutEngine& layout, int32_t pageHeight) {
  std::vector<int32_t> tops{0};
  const int32_t total = layout.height();
  while (total - tops.back() > pageHeight) tops.push_back(page_end(layout, tops.back(), tops.back() + pageHeight));
  tops.push_back(total);
  return tops;
}

// What is printed: the page's BODY, as a browser prints no HEAD content
// (the TITLE's text would otherwise be the first printed line); the whole
// document when it has no BODY (a frameset, another document type).
DocNode* printed_top(const Document& doc) {
  DocNode* root = doc.root();
  const EditableRules* rules = doc.elementRules();
  const int body = rules ? rules->elementIndexByName("BODY") : -1;
  if (body < 0) return root;
  for (DocNode* top = root->firstChild(); top; top = top->next())
    for (DocNode* n = top->firstChild(); n; n = n->next())
      if (n->isElement() && n->elementId() == body) return n;
  return root;
}

// How far right the laid-out content reaches: the farthest end of the text
// of any node (a table's last cells among them), and a little for the
// cells' insets and borders after it.
int32_t content_right(LayoutEngine& layout, DocNode* top) {
  constexpr int32_t kCellEdge = 12;
  int32_t right = 0;
  auto holdsWords = [](DocNode* n) {
    if (!n->hasText() || !n->isVisible()) return false;
    const CountedString& text = static_cast<TextNode*>(n)->text();
    for (uint32_t i = 0; i < text.length(); ++i)
      if (static_cast<unsigned char>(text.data()[i]) > ' ') return true;
    return false;
  };
  for (DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    if (!holdsWords(n)) continue;
    int32_t x = 0, y = 0, height = 0;
    layout.caretBox(n, static_cast<int32_t>(n->length()), false, x, y, height);
    right = std::max(right, x + kCellEdge);
  }
  return right;
}

}  // namespace

LaidOutPrint print_laid_out(DocView& view, const PrintJobFields& job) {
  auto* pane = dynamic_cast<DocPaneWindow*>(view.mainView());
  Document* doc = view.document();
  if (!pane || view.isTextOnly() || !doc || !doc->root()) return LaidOutPrint::NotLaidOut;
  const int width = job.pageWidth - 2 * kPageMargin;
  const int height = job.pageHeight - 2 * kPageMargin;
  LayoutContext context;
  std::unique_ptr<StructuredLayout> layout;
  std::vector<int32_t> tops;
  // A page wider than the paper even at its narrowest (a table of many
  // columns) is scaled down to the paper's width rather than cut at its
  // edge or continued sideways on more sheets: each sheet then reads as
  // the page does, rows whole; the scale is `width` to `reach`.
  int32_t reach = width;
  {
    PrintingPane printing(view, *pane, job.dc, width);
    // Tables keep their columns in the document: sized to the paper here,
    // and back to the window once the pages are out.
    view.sizeTablesToParent(doc->root());
    view.fillLayoutContext(context, pane);
    context.showTags = false;
    layout = std::make_unique<StructuredLayout>(&context, printed_top(*doc));
    layout->rebuild();
    while (layout->extendDown(height) > 0) {
    }
    reach = std::max(width, content_right(*layout, printed_top(*doc)));
    tops = page_tops(*layout, static_cast<int32_t>(int64_t{height} * reach / width));
  }
  bool done = print_page_range(static_cast<int>(tops.size()) - 1, job, [&](int page) {
    draw_page_bands(job.dc, job);
    const int32_t top = tops[static_cast<size_t>(page - 1)];
    const int32_t bottom = tops[static_cast<size_t>(page)];
    PrintingPane printing(view, *pane, job.dc, width);
    int saved = save_dc(job.dc);
    // Page units `reach` to the paper's `width`; the margins stay the
    // paper's.
    const int32_t margin = static_cast<int32_t>(int64_t{kPageMargin} * reach / width);
    if (reach > width) {
      set_map_mode(job.dc, MM_ANISOTROPIC);
      set_window_ext_ex(job.dc, reach, reach);
      set_viewport_ext_ex(job.dc, width, width);
    }
    const RECT band{margin, margin, margin + reach, margin + (bottom - top)};
    intersect_clip_rect(job.dc, 0, band.top, static_cast<int32_t>(int64_t{job.pageWidth} * reach / width),
                        band.bottom);
    layout->paint(margin, margin - top, band);
    restore_dc(job.dc, saved);
  });
  layout.reset();
  view.sizeTablesToParent(doc->root());
  view.mainView()->relayoutFromTop();
  return done ? LaidOutPrint::Printed : LaidOutPrint::Ended;
}
