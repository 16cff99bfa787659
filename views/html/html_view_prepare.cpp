// HtmlView: readying a newly loaded page (the HTML skeleton of an empty
// file, images, view mode, tables, the first caret position) and the
// follow-up after commands (the link TARGET question, list numbers).
#include "views/html/html_view.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "views/window/view_shell_hooks.h"

namespace {

constexpr const char* kSkeleton = "<HTML><HEAD><TITLE></TITLE></HEAD>\r<BODY></BODY></HTML>\r";
const char* const kAddedElements[] = {"PRE", "SCRIPT", "STYLE", "TEXTAREA", "SERVER", ".COMMENT", ".PROCINS"};

// Runs the step; a failure inside is reported and cleared.
template <class Step>
void guarded(Step&& step) {
  catch_frame(step, [] {
    if (AppFail* failure = current_failure()) failure->report(false);
    set_pending_failure(nullptr);
  });
}

bool only_affixes(const DocNode* root) {
  for (const DocNode* c = root->firstChild(); c; c = c->next())
    if (c->nodeKind() != NodeKind::Affix) return false;
  return true;
}

}  // namespace

void HtmlView::offerRequest(int16_t number, const char* argument) {
  CommandRequest request(number);
  if (argument) request.setStringArg(argument);
  // To this window, whichever window is active: a page being prepared is
  // not active yet.
  view_offer_request(this, request);
}

void HtmlView::prepareDocument() {
  if (!document()) return;
  cacheElementIds();
  for (const char* name : kAddedElements) document()->addAddedElement(name);
  beginUpdate();
  holdRedraw();
  if (only_affixes(document()->root())) {
    suspend_macro_recording();
    offerRequest(cmd::kPasteString, kSkeleton);
    resume_macro_recording();
  }
  // Each inside its own frame: a page whose blocks or offers cannot be
  // taken in still opens, with them left as they are.
  if (auto wrap = html_view_hooks().wrapDesignerControls) guarded([&] { wrap(*this); });
  applyHideSettings();
  if (auto refresh = html_view_hooks().refreshAllOffers) guarded([&] { refresh(*this); });
  inlineImages_ = getrc_bool("show_inline_images", false);
  if (!tagView_) showScripts(false);
  refreshAppletBoxes(!tagView_);
  guarded([&] {
    show_status_text("Loading Images...");
    reloadAllImages();
    show_status_text("");
  });
  applyViewMode();
  bool tablesChanged = false;
  guarded([&] {
    auto repair = html_view_hooks().repairDocumentTables;
    if (repair) {
      // Each table is refreshed as a whole once it is converted (or left
      // as it was): the repair's edits need no refresh of their own.
      beginDeferredTableFormats();
      AppFail* failed = nullptr;
      catch_frame([&] { tablesChanged = repair(*this); }, [&] { failed = detach_pending_failure(); });
      endDeferredTableFormats();
      if (failed) raise_failure(failed);
    }
    tablesRepaired_ = repair != nullptr;
    reformatTableParts();
  });
  tablesRepaired_ = false;
  guarded([&] { refreshOwedTableFormats(); });

  DocNode* body = bodyElement();
  DocLocation caret;
  bool placed = false;
  if (body && showTags()) {
    caret.setAtStartOfContent(body, true);
    placed = true;
  } else if (body) {
    for (DocNode* child = body->firstChild(); child && !placed; child = child->next()) {
      if (child->nodeKind() == NodeKind::Affix) continue;
      caret.set(child->index(), child->index(), body);
      moveCaretToTextPosition(caret, true);
      placed = canTypeAt(caret, 'a');
    }
  }
  if (placed) {
    setSelection(caret);
  } else if (!body && !htmlRules()) {
    // Another document type has no BODY to start a paragraph in (nor a P
    // of HTML's): the caret goes to its first text position.
    caret.set(0, 0, document()->root());
    moveCaretToTextPosition(caret, true);
    setSelection(caret);
  } else {
    if (body) {
      caret.setAtStartOfContent(body, true);
      setSelection(caret);
    }
    offerRequest(cmd::kInsertElement, "P");
    DocLocation after(selection());
    moveCaretToTextPosition(after, true);
    setSelection(after);
  }
  loadBackgroundImage(body);
  commitHistory();
  setChangeCount(0);
  applyHideSettings();
  releaseRedraw(true);
  endUpdate(true);
  if (tablesChanged) {
    const char* lines[] = {"One or more tables were changed in the newly",
                           "opened document because they had overlapping cells.", nullptr};
    view_show_info_alert(lines);
  }
}

void HtmlView::postCommandHook(EditCommand* command, CommandRequest& request) {
  // Only undo, redo and the commands that changed the page can change list
  // numbers or make links; the caret moves, paging and clicks change
  // neither, and must not lay the view out again.
  const int16_t number = request.commandNumber();
  if (number != cmd::kUndo && number != cmd::kRedo && !commandChangedDocument(command)) {
    DocView::postCommandHook(command, request);
    return;
  }
  DocNode* q = selection().node();
  switch (number) {
    case cmd::kEditAttributes:
    case cmd::kPaste:
      if (isBulletedItem(q)) {
        refreshNodeFormat(q);
        updateViews();
        reselect();
      }
      break;
    case cmd::kInsertElement:
    case cmd::kInsertElementWithReq:
    case cmd::kInsertWithAttributes:
    case cmd::kInsertWithReqWithAttributes:
    case cmd::kSplit:
    case cmd::kSurround:
    case cmd::kSurroundWithAttributes:
    case cmd::kChange: {
      bool linkElement = isAnchor(q) || isElement(q, elementIdByName("LINK")) || isElement(q, elementIdByName("BASE"));
      if (request.hasArgument() || request.hasArgCursor() || !linkElement) break;
      std::string url, target;
      auto dialog = html_view_hooks().runUrlDialog;
      if (!dialog || !dialog(&url, &target)) break;
      offerRequest(cmd::kEditUrl, url.c_str());
      CommandRequest attr(cmd::kChangeOneAttr);
      std::string argument = "TARGET=" + target;
      attr.setStringArg(argument.c_str());
      view_offer_request(this, attr);
      break;
    }
    default:
      break;
  }
  if (isOrderedOrUnorderedList(q)) {
    // Inside a bracket, whose end fills the views again around the
    // selection before they are redrawn.
    beginUpdate();
    refreshRangeRecursively(DocLocation(q, 0, q->lastChild() ? q->lastChild()->index() + 1 : 0));
    endUpdate(true);
    reselect();
  }
  DocView::postCommandHook(command, request);
}
