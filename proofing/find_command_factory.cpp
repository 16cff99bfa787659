#include "proofing/find_command_factory.h"

#include <string>

#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/clipboard/paste_command.h"
#include "commands/edit/replace_text_command.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/editing/tag_string_parser.h"
#include "document/search/old_style_search_walker.h"
#include "document/search/search_walker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/command_numbers.h"
#include "proofing/find_and_replace_elements_command.h"
#include "proofing/find_command.h"
#include "proofing/find_then_insert_element_command.h"
#include "proofing/find_dialog_request.h"
#include "proofing/find_reports.h"
#include "proofing/insert_all_elements_command.h"
#include "proofing/replace_all_command.h"
#include "proofing/replace_all_with_command.h"
#include "proofing/replace_then_find_command.h"
#include "proofing/replace_with_then_find_command.h"
#include "views/docwindow/doc_view.h"

namespace {

EditCommand* refuse(DispatchCall& call) {
  call.refused = true;
  return nullptr;
}

bool is_one_of(int number, std::initializer_list<int> numbers) {
  for (int n : numbers)
    if (n == number) return true;
  return false;
}

bool is_find(int number) {
  return is_one_of(number, {cmd::kFindAndReplace, cmd::kFindNext, cmd::kFindSelection});
}

// The Find and Find In texts: false (after the report) when there is
// nothing to search for or a text is wrong.  tagAlone tells whether they
// search for elements alone (a Find In with no Find text, or a Find text
// that is only a tag).
bool check_search_texts(int number, FindReplaceDialog& dialog, DocView& view, bool& tagAlone) {
  const std::string find = dialog.findText();
  const std::string findIn = dialog.findInText();
  if (find.empty() && findIn.empty()) {
    if (number == cmd::kFindSelection)
      beep_refusal();
    else
      dialog.setStatusText("Neither the Find string nor the Find In string has been specified.");
    return false;
  }
  OldStyleSearchWalker walker(view.document(), dialog.isPatternMatching());
  walker.setCaseSensitive(dialog.isMatchCase());
  if (!walker.setFindInText(findIn.c_str())) {
    dialog.reportFindInError(walker.errorMessage());
    return false;
  }
  if (!walker.setFindText(find.c_str())) {
    dialog.reportFindError(walker.errorMessage());
    return false;
  }
  tagAlone = walker.templateOnly();
  return true;
}

// Whether the selection is the window's last match of a search for a tag
// alone: the empty range at the start of a found element's content, which
// stands for that element.
bool at_element_match(DocView& view) {
  auto* walker = dynamic_cast<SearchWalker*>(view.findWalker());
  const DocLocation& selection = view.selection();
  return walker && walker->templateOnly() && selection.isCaret() && selection.start() == 0 &&
         walker->node() == selection.node() && walker->isCaret() && walker->start() == 0;
}

// The Replace text as markup: the number of the element or entity form of
// the request, the request's own number for plain text, or 0 (after the
// report) for a text that does not parse.  An element replacement of
// Replace All changes the elements a search for a tag alone finds, and
// goes in as a new element at the matches of any other search.
int markup_form(int number, FindReplaceDialog& dialog, DocView& view, const std::string& replacement,
                bool tagAlone) {
  int read = view.parseTagString(replacement.c_str());
  if (read < 0) {
    TagStringParser* parser = view.tagParser();
    dialog.reportReplaceError(parser ? parser->errorMessage() : nullptr);
    return 0;
  }
  const TagStringItem* item = read > 0 && view.tagParser() ? view.tagParser()->firstItem() : nullptr;
  if (!item) return number;
  if (item != view.tagParser()->newestItem()) {
    // Several tags, or a tag and an entity, are no one replacement.
    dialog.setStatusText("");
    return 0;
  }
  if (item->isEntity()) {
    switch (number) {
      case cmd::kReplace: return cmd::kInsertEntity;
      case cmd::kReplaceAll: return cmd::kReplaceAllEntities;
      case cmd::kReplaceThenFind: return cmd::kFindAndReplaceEntities;
      default: return number;
    }
  }
  if (!item->isRealElement()) return number;
  // The match (or an empty selection without a search) says whether the
  // element changes the selected one or goes in as a new one.
  const DocLocation& selection = view.selection();
  DocNode* child = selection.node() && selection.end() == selection.start() + 1
                       ? selection.node()->childAtOrAfter(selection.start())
                       : nullptr;
  bool change = (child && child->index() == selection.start()) || at_element_match(view);
  switch (number) {
    case cmd::kReplace: return change ? cmd::kChangeMarkupFromFind : cmd::kInsertElementFromFind;
    case cmd::kReplaceThenFind: return change ? cmd::kFindAndReplaceElements : cmd::kFindThenInsertElement;
    case cmd::kReplaceAll: return tagAlone ? cmd::kReplaceAllElements : cmd::kInsertAllElements;
    default: return number;
  }
}

// The dialog's checks of step 3; false refuses.
bool check_find_texts(DispatchCall& call, FindReplaceDialog& dialog) {
  const int number = call.request.commandNumber();
  bool tagAlone = false;
  if (number != cmd::kReplace && !check_search_texts(number, dialog, call.view, tagAlone)) return false;
  if (is_find(number)) return true;
  const std::string replacement = dialog.replaceText();
  int form = markup_form(number, dialog, call.view, replacement, tagAlone);
  if (form == 0) return false;
  if (form != number) {
    // The text goes with the new request, which keeps it alive until
    // dispatch ends (the dialog's field may change meanwhile).  The
    // one-reference insertions take the entity's name.
    static std::string held;
    held = replacement;
    if (form == cmd::kInsertEntity || form == cmd::kFindAndReplaceEntities)
      held = call.view.tagParser()->firstItem()->name();
    call.request.setCommandNumber(static_cast<int16_t>(form));
    call.request.setStringArg(held.c_str());
  }
  return true;
}

// The rules' question for the typed replacements; false refuses.
bool rules_allow(DispatchCall& call, FindReplaceDialog* dialog) {
  const int number = call.request.commandNumber();
  if (number != cmd::kReplace && number != cmd::kReplaceThenFind) return true;
  std::string replacement = dialog ? dialog->replaceText() : std::string();
  if (const char* text = call.request.stringArg()) replacement = text;
  int character = is_blank_text(replacement.c_str()) ? '\n' : 'a';
  if (call.view.canTypeText(call.view.selection(), character, nullptr, true) != 0) return true;
  if (dialog) dialog->setStatusText("");
  return false;
}

}  // namespace

EditCommand* find_command_for(DispatchCall& call) {
  const bool script = call.request.fromScript();
  FindReplaceDialog* dialog = script ? nullptr : find_replace_dialog();
  int number = call.request.commandNumber();
  if (!script && dialog) {
    if (number == cmd::kFindSelection) dialog->takeSelectionText(&call.view);
    if (is_one_of(number, {cmd::kFindNext, cmd::kFindSelection, cmd::kFindAndReplace, cmd::kReplace,
                           cmd::kReplaceAll, cmd::kReplaceThenFind}) &&
        !check_find_texts(call, *dialog))
      return refuse(call);
    number = call.request.commandNumber();
  }
  FindReports reports(script);
  if (call.readOnly) {
    if (number == cmd::kReplacingAllWith) return refuse(call);
    if (is_one_of(number, {cmd::kChangeMarkupFromFind, cmd::kFindThenInsertElement, cmd::kFindAndReplaceElements,
                           cmd::kFindAndReplaceEntities, cmd::kInsertElementFromFind, cmd::kInsertEntity,
                           cmd::kReplace, cmd::kReplaceThenFind, cmd::kReplaceWith, cmd::kReplaceWithThenFind,
                           cmd::kText})) {
      reports.error("Current selection is read-only");
      return refuse(call);
    }
  }
  if (!call.structured &&
      is_one_of(number, {cmd::kChangeMarkupFromFind, cmd::kInsertAllElements, cmd::kFindThenInsertElement,
                         cmd::kReplaceAllElements, cmd::kFindAndReplaceElements, cmd::kReplaceAllEntities,
                         cmd::kFindAndReplaceEntities, cmd::kInsertElementFromFind, cmd::kInsertEntity})) {
    reports.error("Text only document");
    return refuse(call);
  }
  if (!script && dialog && (number == cmd::kReplaceWith || number == cmd::kReplaceWithThenFind)) {
    static std::string held;
    held = dialog->replaceText();
    call.request.setStringArg(held.c_str());
  }
  if (!script && !rules_allow(call, dialog)) return refuse(call);
  DocView* view = &call.view;
  switch (number) {
    case cmd::kChangeMarkupFromFind:
    case cmd::kInsertElementFromFind:
    case cmd::kInsertEntity:
      // The window's own rows make these.
      return doc_view_command_for_request(call.view, call.request);
    case cmd::kFindAndReplace:
    case cmd::kFindNext:
    case cmd::kFindSelection:
    case cmd::kFind:
      return new FindCommand(static_cast<int16_t>(number), view);
    case cmd::kReplace:
    case cmd::kText:
      return new ReplaceTextCommand(static_cast<int16_t>(number), view);
    case cmd::kReplaceAll:
      return new ReplaceAllCommand(cmd::kReplaceAll, view);
    case cmd::kFindAndReplaceElements:
      return new FindAndReplaceElementsCommand(cmd::kFindAndReplaceElements, view);
    case cmd::kFindThenInsertElement:
    case cmd::kFindAndReplaceEntities:
      return new FindThenInsertElementCommand(static_cast<int16_t>(number), view);
    case cmd::kInsertAllElements:
    case cmd::kReplaceAllEntities:
      return new InsertAllElementsCommand(static_cast<int16_t>(number), view);
    case cmd::kReplaceAllWith:
    case cmd::kReplaceAllElements:
      return new ReplaceAllWithCommand(static_cast<int16_t>(number), view);
    case cmd::kReplaceThenFind:
      return new ReplaceThenFindCommand(cmd::kReplaceThenFind, view);
    case cmd::kReplaceWithThenFind:
      return new ReplaceWithThenFindCommand(cmd::kReplaceWithThenFind, view);
    case cmd::kReplaceWith:
    case cmd::kReplacingAllWith:
      return new PasteCommand(static_cast<int16_t>(number), view);
    default:
      return refuse(call);
  }
}
