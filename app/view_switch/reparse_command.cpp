/*
 * Turns the text of a markup window into a new HTML window and pairs the two for undo. The request
 * is accepted only for a window without rules; readArguments then notes the selection's offsets,
 * and doIt starts the inherited import, for which this class supplies the window, the parse and
 * the final set-up. The parse leaves the mapped ends of the selection and the list of changes in
 * members, which initDocument and reportMarkupChanges use afterwards. The pair is made only once
 * the import has ended without a failure.
 */
#include "app/view_switch/reparse_command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/app_state.h"
#include "app/files/import_command.h"
#include "app/view_switch/view_switch_pair.h"
#include "commands/html/html_window_hooks.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/watched_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {

// The line (from 1) of the markup that holds the offset; a line ends at a
// carriage return, a line feed or the pair.
long line_at(const CountedString& text, long offset) {
  long line = 1;
  const long end = std::min<long>(offset, static_cast<long>(text.length()));
  for (long i = 0; i < end; ++i) {
    const char c = text.data()[i];
    if (c == '\r' || (c == '\n' && (i == 0 || text.data()[i - 1] != '\r'))) ++line;
  }
  return line;
}

}  // namespace

ReparseCommand::ReparseCommand(int16_t number, CommandContext* context, DocView* source)
    : InterpretCommand(context, source) {
  // The number is kept because initDocument decides by it whether the page opens with its tags
  // shown.
  setCommandNumber(number);
}

ReparseCommand::~ReparseCommand() = default;

void ReparseCommand::readArguments(CommandRequest& request) {
  InterpretCommand::readArguments(request);
  if (failure_pending()) return;
  const DocLocation& selection = source()->selection();
  // These are plain offsets into the markup text; parseText cuts them to the text's length before
  // the loader sees them.
  selectionStart_ = selection.start();
  selectionEnd_ = selection.end();
}

void ReparseCommand::doIt() {
  DocView* from = source();
  // Both values are noted before the import runs, and initDocument hands them on to the new
  // window.
  sourceChanges_ = from->changeCount();
  sourceOwnFile_ = from->hasOwnFile();
  open_next_frame_in_place_of(from);
  AppFail* failed = nullptr;
  // A failure of the run is detached here and raised again below, so that the pending frame
  // rectangle is taken back on the failing path as well.
  catch_frame(
      [&] {
        MacroRecordingSuspended quiet;
        run();
      },
      [&] { failed = detach_pending_failure(); });
  win::RECT unused;
  ViewWindow::takePendingRect(unused);  // a failed import leaves none behind
  if (failed) return raise_failure(failed);
  if (failure_pending() || !window_) return;
  // The new window is already complete here. The pair is made under the interpret number,
  // whichever command number the request had, and the alert waits until the switch is done.
  run_paired_command(cmd::kInterpret, from, window_);
  window_->busyEnded();
  reportMarkupChanges();
}

void ReparseCommand::reportMarkupChanges() const {
  if (markupChanges_.empty()) return;
  // With 15 changes the alert lists the first 12 and then "and 3 more changes"; with exactly 12
  // that extra line is left out.
  constexpr size_t kShown = 12;
  std::vector<std::string> lines{"Reading the HTML source changed the page:"};
  for (size_t i = 0; i < markupChanges_.size() && i < kShown; ++i) lines.push_back(markupChanges_[i]);
  if (markupChanges_.size() > kShown)
    lines.push_back(std::string("and ").append(std::to_string(markupChanges_.size() - kShown)).append(" more changes"));
  lines.push_back("Undo returns to the HTML source.");
  std::vector<const char*> texts;
  // The pointers lead into lines, so they are gathered only after its last line has been added.
  // The null ends the list.
  for (const std::string& line : lines) texts.push_back(line.c_str());
  texts.push_back(nullptr);
  // The same information alert as the tables an opened page repairs.
  view_show_info_alert(texts.data());
}

DocView* ReparseCommand::makeDocument(CompiledRules*) {
  // The window is remembered because doIt needs it for the pair after the import has returned.
  window_ = new HtmlView();
  return window_;
}

bool ReparseCommand::parseText(Document* document, Document* source) {
  bool ok = false;
  // Cleared first, so that a parse that fails leaves no mapping and mappedRange answers null.
  startNode_ = endNode_ = nullptr;
  catch_frame(
      [&] {
        DocumentTarget target(*document);
        HtmlLoader loader(&import_loader_application());
        loader.setNotingChanges(true);
        const CountedString& text = source->root()->text();
        auto length = static_cast<int32_t>(text.length());
        // Each offset is cut to the text's length: a selection of 40 to 90 in a text of 60
        // characters becomes 40 to 60.
        loader.setSourceRange(static_cast<int32_t>(std::min<uint32_t>(selectionStart_, text.length())),
                              static_cast<int32_t>(std::min<uint32_t>(selectionEnd_, text.length())));
        ok = loader.parseText(target, text.data(), length);
        if (!ok) return;
        markupChanges_.clear();
        // Offsets become line numbers here, while the markup text is at hand, and the messages are
        // copied because the loader ends with this block.
        for (const HtmlLoader::MarkupChange& change : loader.markupChanges())
          markupChanges_.push_back(
              std::string("line ").append(std::to_string(line_at(text, change.offset))).append(": ").append(change.text));
        startNode_ = loader.rangeStartPosition().node;
        startOffset_ = loader.rangeStartPosition().offset;
        endNode_ = loader.rangeEndPosition().node;
        endOffset_ = loader.rangeEndPosition().offset;
      },
      [&] { parseFailedFor(document); });
  return ok;
}

std::unique_ptr<WatchedLocation> ReparseCommand::mappedRange() const {
  if (!startNode_ || !endNode_) return nullptr;
  DocNode* node = startNode_;
  // Within one node the offsets are put in order: 7 and 3 give the range 3 to 7.
  uint32_t start = std::min(startOffset_, endOffset_);
  uint32_t end = std::max(startOffset_, endOffset_);
  if (startNode_ != endNode_) {
    // With two nodes the range stays in the deeper one, and at equal depth in the start node. If
    // the end is deeper with offset 6, its node is selected from 0 to 6; if the start is deeper
    // with offset 4 in a node of length 10, its node is selected from 4 to 10.
    bool endDeeper = endNode_->depth() > startNode_->depth();
    node = endDeeper ? endNode_ : startNode_;
    start = endDeeper ? 0 : startOffset_;
    end = endDeeper ? endOffset_ : startNode_->length();
  }
  return std::make_unique<WatchedLocation>(node, start, end);
}

void ReparseCommand::initDocument(DocView* window) {
  // The range follows what readying the page and its hide settings do to
  // the nodes around it.
  std::unique_ptr<WatchedLocation> kept = mappedRange();
  if (commandNumber() != cmd::kShowTagView) html_set_tags_view(window, false);
  // The page is readied as an opened one is: its tables made grids, its
  // pictures, scripts and view mode as the settings have them.
  window->prepareDocument();
  window->beginUpdate();
  if (commandNumber() != cmd::kShowTagView) {
    html_hide_scripts(window, true);
    html_refresh_applet_boxes(window, false);
    html_set_tags_view(window, false);
    html_apply_view_mode(window);
  }
  window->applyHideSettings();
  // The selection is set after the hide settings, from wherever the watched range stands by then.
  // Without a mapping the window keeps the selection it has.
  if (kept) window->setSelection(**kept);
  DocView* from = source();
  window->setHasOwnFile(sourceOwnFile_);
  window->setSaveProposal(from->saveProposal());
  // Only the fact of unsaved changes is carried over, not their number: 7 changes become 1, and
  // none stay 0.
  window->setChangeCount(sourceChanges_ > 0 ? 1 : 0);
  window->setDmsDocument(from->detachDmsDocument());
  window->takeFileHandle(*from);
  window->endUpdate(false);
}

EditCommand* make_reparse_command(CommandRequest& request, CommandContext* context) {
  // A context that is not a document window is replaced by the active document. The command still
  // gets the original context beside the window found.
  auto* source = dynamic_cast<DocView*>(context);
  if (!source) source = dynamic_cast<DocView*>(active_document());
  Document* document = source ? source->document() : nullptr;
  if (!document || document->rules()) return nullptr;
  return new ReparseCommand(request.commandNumber(), context, source);
}
