/*
 * Sends the whole page through a rewriting procedure by way of a temporary file and loads the
 * result into a fragment document. parseArguments selects the whole root, remembers the user's
 * selection, runs the procedure and calls readRewrittenFile; swapFragment then exchanges contents,
 * builds the tables on the first run and places the selection. Failures inside reading and
 * swapping are detached, clean-up is done, and only then are they raised again.
 */
#include "commands/html/decoration_command.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "commands/html/html_request_rewriting.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"

// One table is shared by all callers and handed out by reference, so a procedure stored in it is
// seen by the next command. Both entries start null.
DecorationProcedures& decoration_procedures() {
  static DecorationProcedures procedures;
  return procedures;
}

namespace {

// The file beside the page, removed when the reading is over whatever
// happened.
class TemporaryPage {
 public:
  explicit TemporaryPage(std::string path) : path_(std::move(path)) {}
  // An empty path means no file was written, so there is nothing to unlink.
  ~TemporaryPage() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  // A copy would unlink the same path a second time, and could do so while the other object still
  // needs the file.
  TemporaryPage(const TemporaryPage&) = delete;
  TemporaryPage& operator=(const TemporaryPage&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

DocNode* first_element_named(HtmlView& view, DocNode* top, const char* name) {
  int id = view.elementIdByName(name);
  // A negative id means the view does not know the name, so the tree is not searched.
  if (id < 0) return nullptr;
  for (DocNode* n = top; n; n = n->nextInTree())
    if (n->elementId() == id) return n;
  return nullptr;
}

}  // namespace

DecorationCommand::DecorationCommand(int16_t number, HtmlView* view) : ElementCommand(number, view), html_(view) {}

void DecorationCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  // Finishing the cursor comes after parseArguments and before the rules are checked.
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  checkRules();
}

bool DecorationCommand::hasDecoration() {
  DocNode* meta = html_->findElementWithAttribute("META", "NAME", "NV.DECOR");
  return meta && html_attribute_text(*html_, meta, "CONTENT") != nullptr;
}

void DecorationCommand::parseArguments(CommandRequest&) {
  Document* doc = document();
  if (!doc) return raise_failure(&cancel_failure());
  DocRootNode* root = doc->root();
  delete selection_;
  // Cleared before the allocation, so a failing new leaves no pointer to the deleted location.
  selection_ = nullptr;
  selection_ = new DocLocation(root, 0, root->length());
  const DocLocation& selected = html_->selection();
  // The place is kept as an address with offsets, not as a node pointer, because the exchange
  // takes the present nodes out of the document.
  address_ = NodeAddress(selected.node());
  start_ = selected.start();
  end_ = selected.end();
  if (commandNumber() == cmd::kChangeDecor && !hasDecoration()) return raise_failure(&cancel_failure());
  PageRewriter rewrite =
      commandNumber() == cmd::kChangeDecor ? decoration_procedures().changeDecor : decoration_procedures().infuse;
  if (!rewrite) return raise_failure(&cancel_failure());
  // This object lives to the end of the method, so the file still exists while readRewrittenFile
  // loads it and goes away on each early return.
  TemporaryPage page(write_temp_copy(*html_, nullptr));
  if (page.path().empty()) return raise_failure(&cancel_failure());
  // Read from the page as it stands now; readRewrittenFile applies it to the new HEAD.
  hideHead_ = html_->headHidden();
  if (rewrite(main_window(), page.path().c_str()) == 0) return raise_failure(&cancel_failure());
  readRewrittenFile(page.path().c_str());
}

void DecorationCommand::readRewrittenFile(const char* path) {
  delete fragment_;
  fragment_ = nullptr;
  fragment_ = new Document();
  bool read = false;
  AppFail* failed = nullptr;
  // The failure is caught here and raised again after the frame, once the stream, target and
  // loader are destroyed.
  catch_frame(
      [&] {
        FileStream stream(path, ObjectStream::ReadBinary);
        // Stands before the loader so that a failure already held stops the reading first.
        reraise_held_failure();
        DocumentTarget target(*fragment_);
        HtmlLoader loader;
        read = loader.parseStream(target, stream);
      },
      [&] { failed = detach_pending_failure(); });
  if (failed) return raise_failure(failed);
  if (!read) return raise_failure(&cancel_failure());
  if (!hideHead_) return;
  if (DocNode* head = first_element_named(*html_, fragment_->root(), "HEAD")) {
    DocLocation at(head, 0, 0);
    at.hideNodeAndLeave();
  }
}

void DecorationCommand::swapFragment() {
  html_->beginEdit();
  // Held until endEdit has run, so that beginEdit is matched even when the exchange or a later
  // step fails.
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        ElementCommand::swapFragment();
        // Later exchanges move the same contents back and forth, so their tables need no second
        // building.
        if (firstRun_) buildTables();
        firstRun_ = false;
        if (DocNode* body = html_->bodyElement()) html_->loadBackgroundImage(body);
        placeSelection();
      },
      [&] { failed = detach_pending_failure(); });
  html_->endEdit();
  if (failed) return raise_failure(failed);
  html_->redisplay();
}

// Stray cells get their rows; tables that are not yet graphical tables
// are built as such (one that cannot be is kept as it is).
void DecorationCommand::buildTables() {
  DocRootNode* root = document()->root();
  if (auto wrap = doc_view_table_hooks().wrapStrayCells) wrap(*html_, root);
  // The tables are gathered before any is built, since building can change the tree this loop
  // walks. Nodes of kind TablePart are already graphical and are passed over.
  std::vector<DocNode*> tables;
  for (DocNode* n = root->firstChild(); n; n = n->nextInTree())
    if (html_->isTableElement(n) && n->nodeKind() != NodeKind::TablePart) tables.push_back(n);
  // Each table has its own frame: a failure is dropped and the next table is still tried.
  for (DocNode* table : tables)
    catch_frame([&] { html_->formatTableAtSelection(table, nullptr, false); }, [] { set_pending_failure(nullptr); });
}

void DecorationCommand::placeSelection() {
  Document* doc = document();
  if (commandNumber() == cmd::kChangeDecor) {
    if (DocNode* node = address_.resolve(doc->root())) {
      uint32_t length = node->length();
      // The node found may be shorter than the one remembered, so both offsets are cut to its
      // length: 5 to 12 in a node of length 8 becomes 5 to 8.
      html_->setSelection(DocLocation(node, start_ <= length ? start_ : length, end_ <= length ? end_ : length));
      return;
    }
  }
  if (DocNode* body = html_->bodyElement()) {
    DocLocation caret;
    caret.setAtStartOfContent(body, true);
    html_->moveCaretToTextPosition(caret, true);
    html_->setSelection(caret);
    return;
  }
  html_->setSelection(DocLocation(doc->root(), 0, 0));
}
