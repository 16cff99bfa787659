/*
 * Answers the base writer's questions about line breaks, blocks and attributes by asking the
 * window the document is shown in. The kind of window decides the route: an HTML window is asked
 * directly, any other has its formats resolved through a private stack. Both constructors set the
 * skip list before writing starts.
 */
#include "app/save/context_doc_writer.h"

#include <strings.h>

#include <vector>

#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/writer/doc_writer_html.h"

#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

constexpr int kFillModeFill = 2;

}  // namespace

ContextDocWriter::ContextDocWriter(const WriterDocument& document, DocView* window)
    : DocWriter(document), window_(window) {
  skipTableWrappers();
}

ContextDocWriter::ContextDocWriter(const WriterDocument& document, const DocLocation& location, DocView* window)
    : DocWriter(document, location), window_(window) {
  skipTableWrappers();
}

ContextDocWriter::~ContextDocWriter() = default;

void ContextDocWriter::skipTableWrappers() {
  if (!dynamic_cast<HtmlView*>(window_) || !window_->document()) return;
  std::vector<int> skip = preformatted_element_ids(window_->document()->elementRules());
  setSkipList(skip.data());
}

// In an HTML window, td and th cells lose COLSTART and ROWSTART in either letter case; other
// elements and names fall to the base writer.
bool ContextDocWriter::omitsAttribute(ElementNode* element, const char* name) {
  auto* html = dynamic_cast<HtmlView*>(window_);
  if (!html || !element) return DocWriter::omitsAttribute(element, name);
  int id = element->elementId();
  // A negative id is turned away first, so it cannot match a cell id that is negative too.
  if (id < 0 || (id != html->tdId() && id != html->thId())) return DocWriter::omitsAttribute(element, name);
  return strcasecmp(name, "COLSTART") == 0 || strcasecmp(name, "ROWSTART") == 0 ||
         DocWriter::omitsAttribute(element, name);
}

bool ContextDocWriter::mayBreakInside(DocNode* node) {
  if (!window_ || !node) return false;
  if (auto* html = dynamic_cast<HtmlView*>(window_)) return html->mayAddLineBreaksInside(node);
  DisplayOptions* options = window_->displayOptions();
  if (!options) return false;
  // Made at the first question and kept for later nodes, so a writer that never asks builds none.
  if (!formats_) formats_ = std::make_unique<FormatStack>(*options);
  FormatState* state = formats_->rebuild(node);
  return state && state->fillMode() == kFillModeFill;
}

bool ContextDocWriter::isBlock(DocNode* node) { return window_ && node && window_->writesAsBlock(node); }
