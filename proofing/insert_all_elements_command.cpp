/*
 * Replaces matches of the inherited replace-all walk with an element or entity reference built
 * from the given text. The text is parsed once while the arguments are read, to prove that it
 * starts with the right sort of item and to note the element's number. After that takePiece
 * handles one match at a time, asking the rules about that place and parsing the text again into a
 * fragment.
 */
#include "proofing/insert_all_elements_command.h"

#include <memory>

#include "commands/core/editing_services.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "document/editing/tag_string_parser.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

InsertAllElementsCommand::InsertAllElementsCommand(int16_t number, DocView* view)
    : ReplaceAllCommand(number, view) {}

void InsertAllElementsCommand::readArguments(CommandRequest& request) {
  ReplaceAllCommand::readArguments(request);
  if (failure_pending()) return;
  RulesCheckedView* v = view();
  const bool entity = commandNumber() == cmd::kReplaceAllEntities;
  if (!v->hasRules() || v->parseTagString(givenText().c_str()) <= 0 || !v->tagParser()->firstItem())
    return raise_failure(&cancel_failure());
  const TagStringItem* item = v->tagParser()->firstItem();
  if (entity ? !item->isEntity() : !item->isRealElement()) return raise_failure(&cancel_failure());
  element_ = item->element();
}

bool InsertAllElementsCommand::takePiece(const DocLocation& match, Piece& piece) {
  if (!DocRootNode::isWritableAt(match)) return false;
  RulesCheckedView* v = view();
  // A caret match covers nothing, so deletion is asked about only when there is something to
  // delete.
  if (!match.isCaret() && v->canDelete(match, commandNumber(), false) == 0) return false;
  int allowed = commandNumber() == cmd::kReplaceAllEntities ? v->canInsertReference(match, commandNumber(), false)
                                                             : v->canInsert(match, element_, false);
  if (allowed == 0) return false;
  auto parse = editing_services().parseInto;
  // The unique_ptr frees the document when parsing fails; release gives it to the piece only on
  // success.
  std::unique_ptr<Document> parsed(makeFragmentDocument());
  if (!parse || !parse(parsed.get(), givenText().c_str(), false, false)) return false;
  piece.fragment = parsed.release();
  return true;
}
