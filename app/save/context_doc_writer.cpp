#include "app/save/context_doc_writer.h"

#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

constexpr int kFillModeFill = 2;

}  // namespace

ContextDocWriter::ContextDocWriter(const WriterDocument& document, DocView* window)
    : DocWriter(document), window_(window) {}

ContextDocWriter::ContextDocWriter(const WriterDocument& document, const DocLocation& location, DocView* window)
    : DocWriter(document, location), window_(window) {}

ContextDocWriter::~ContextDocWriter() = default;

bool ContextDocWriter::mayBreakInside(DocNode* node) {
  if (!window_ || !node) return false;
  if (auto* html = dynamic_cast<HtmlView*>(window_)) return html->mayAddLineBreaksInside(node);
  DisplayOptions* options = window_->displayOptions();
  if (!options) return false;
  if (!formats_) formats_ = std::make_unique<FormatStack>(*options);
  FormatState* state = formats_->rebuild(node);
  return state && state->fillMode() == kFillModeFill;
}

bool ContextDocWriter::isBlock(DocNode* node) { return window_ && node && window_->writesAsBlock(node); }
