/*
 * Keeps plain text as the root text of a document that the window makes for itself. Making an
 * empty window, reading a file and cloning all go through takeText, which builds the document,
 * turns checking off and gives the window display options of its own. Writing puts the root's
 * bytes out unchanged, and the destructor takes document and options down in a fixed order.
 */
#include "views/docwindow/text_doc_view.h"

#include <cstdio>

#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/rc_lookup.h"
#include "styles/display_options.h"
#include "views/docwindow/bookmark_list.h"

namespace {

int next_scratch = 1;

}  // namespace

TextDocView::TextDocView() = default;

TextDocView::TextDocView(Document* document, DisplayOptions* options) : DocView(document, options) {}

TextDocView::~TextDocView() {
  // A document made here goes before its display options: its commands
  // first, then its nodes with their format values.
  if (!ownOptions_) return;
  // ownOptions_ is destroyed before the base class destructor runs, so leaving the document to the
  // base would let its format values outlive the options.
  releaseHistory();
  setDocument(nullptr);
}

const char* TextDocView::nextUntitledName() {
  // The buffer is shared by all text windows, so a caller that keeps the name must copy it.
  static char name[300];
  std::string ext = getrc_string("import_ext", ".htm").value_or(".htm");
  std::snprintf(name, sizeof name, "%s%d%s", "Scratch", next_scratch, ext.c_str());
  // The number after 99 is 1, so names can repeat in a long session.
  next_scratch = next_scratch >= 99 ? 1 : next_scratch + 1;
  return name;
}

void TextDocView::setNextUntitledNumber(int number) { next_scratch = number >= 1 && number <= 99 ? number : 1; }

void TextDocView::makeEmpty() { takeText(std::string()); }

void TextDocView::takeText(const std::string& text) {
  auto* document = new Document();
  if (!text.empty()) {
    DocLocation at(document->root(), 0, 0);
    document->insertTextAt(at, text.c_str());
  }
  setDocument(document);
  // toggle flips the state, hence the test first.
  if (document->rulesChecker().checking()) document->rulesChecker().toggle();
  ownOptions_ = std::make_unique<DisplayOptions>(nullptr);
  setDisplayOptions(ownOptions_.get());
  rebuildFormatValues();
}

ObjectBase* TextDocView::clone() {
  auto* copy = new TextDocView();
  copy->makeEmpty();
  Document* doc = document();
  DocRootNode* from = doc ? doc->root() : nullptr;
  DocRootNode* root = copy->document()->root();
  AppFail* failed = nullptr;
  if (from) {
    // A failure is detached inside the frame and raised again below, after the half-made copy has
    // been deleted.
    catch_frame([&] { root->copyRangeFrom(from, 0, from->length()); },
                [&] { failed = detach_pending_failure(); });
  }
  if (failed) {
    delete copy;
    raise_failure(failed);
    return nullptr;
  }
  copy->rebuildFormatValues();
  copy->setChangeCount(changeCount());
  copy->setShowTags(showTags());
  copy->setFormatTags(formatTags());
  copy->setShowComments(showComments());
  copy->setShowIgnoredSections(showIgnoredSections());
  // Marks and the selection keep their offsets in the root's text; one
  // that lies elsewhere is left out (a mark) or falls back to the start.
  for (int i = 0; i < bookmarkCount(); ++i) {
    Bookmark* mark = bookmarkAt(i);
    if (mark->node() != from || mark->end() > root->length()) continue;
    // A mark is made by moving the copy's selection to it first, which is why the real selection
    // is restored only after this loop.
    copy->setSelectionAt(root, mark->start(), mark->end());
    copy->addBookmark(bookmarkTable()->nameAt(i));
  }
  const DocLocation& at = selection();
  bool same = from && at.node() == from && at.end() <= root->length();
  copy->setSelectionAt(root, same ? at.start() : 0, same ? at.end() : 0);
  return copy;
}

ObjectStream& TextDocView::read(ObjectStream& stream) {
  std::string text;
  while (!stream.atEnd()) {
    char c = 0;
    stream.get(&c);
    text.push_back(c);
  }
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // This comes after the trailing NULs are dropped, or they would turn into blanks: "ab", NUL,
  // "c", NUL, NUL becomes "ab c".
  for (char& c : text)
    if (c == '\0') c = ' ';
  takeText(text);
  setHasOwnFile(true);
  return stream;
}

ObjectStream& TextDocView::write(ObjectStream& stream) {
  if (Document* doc = document()) {
    const CountedString& text = doc->root()->text();
    if (text.length() > 0) stream.putArray(text.data(), text.length());
  }
  setHasOwnFile(true);
  return stream;
}

// Must equal the number of bytes that write puts out.
uint32_t TextDocView::streamSize(ObjectStream&) { return document() ? document()->root()->text().length() : 0; }

void TextDocView::showRulesCheckingOff(int state) {
  if (state == 0) {
    setStatusMessage("");
    return;
  }
  DocView::showRulesCheckingOff(state);
}
