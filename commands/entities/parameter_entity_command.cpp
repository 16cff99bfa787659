/*
 * Creates, changes or deletes one entry of the document's parameter entity dictionary, with the
 * command number choosing the branch. readArguments parses the script arguments, looks up the
 * index and runs check, which also saves the old definition for a change. doIt, undo and redo then
 * work from the saved strings and the index. A change also recomputes the marked sections each
 * time the definition moves in either direction, because their effective status depends on it.
 */
#include "commands/entities/parameter_entity_command.h"

#include <cstdio>

#include "commands/entities/entity_name_check.h"
#include "commands/entities/marked_section_status.h"
#include "commands/core/rules_change_question.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/name_dictionary.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"

namespace {

std::string text_of(const char* text) { return text ? text : ""; }

}  // namespace

ParameterEntityCommand::ParameterEntityCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {
  setUndoable(true);
  setCausesChange(true);
}

void ParameterEntityCommand::readArguments(CommandRequest& request) {
  Document* doc = view_->document();
  ArgCursor* cursor = request.argCursor();
  if (!doc || !cursor) raise_failure(&cancel_failure());
  dictionary_ = &doc->parameterEntities();
  name_ = text_of(cursor->getString());
  if (failure_pending()) return;
  if (commandNumber() != cmd::kDeleteParameterEntity) {
    value_ = cursor->peekIsFixnum() ? cursor->getInt() : arg_marked_section_status(*cursor);
    if (failure_pending()) return;
    comment_ = text_of(cursor->getString());
    if (failure_pending()) return;
  }
  cursor->finish();
  if (failure_pending()) return;
  // A plain number from the script may carry other bits, so it is cut down to the status bits
  // here; for a delete the value is still 0.
  value_ &= ms_status::kAll;
  if (name_.empty()) raise_failure(&cancel_failure());
  index_ = dictionary_->indexOf(name_.c_str());
  check();
}

void ParameterEntityCommand::refuse(const std::string& first, const std::string& second) {
  const char* lines[] = {first.c_str(), second.empty() ? nullptr : second.c_str(), nullptr};
  show_error_alert(lines);
  raise_failure(&cancel_failure());
}

void ParameterEntityCommand::check() {
  const bool exists = dictionary_->isValidIndex(index_);
  const std::string missing = "Parameter entity " + name_ + " does not exist.";
  switch (commandNumber()) {
    case cmd::kChangeParameterEntity:
      if (!exists) return refuse(missing, "");
      // The old definition is copied into the command's own strings, because setNew resets the
      // entry that holds it.
      oldComment_ = text_of(dictionary_->comment(index_));
      oldValue_ = dictionary_->entryValue(index_);
      hadText_ = dictionary_->hasText(index_);
      oldText_ = text_of(dictionary_->text(index_));
      return;
    case cmd::kDeleteParameterEntity:
      if (!exists) return refuse(missing, "");
      if (dictionary_->useCount(index_) > 0)
        return refuse("Parameter entity " + name_ + " could not be deleted",
                      "because the document contains references to it.");
      return;
    default: break;
  }
  // The longest name is one short of NAMELEN: with a NAMELEN of 8, 7 characters pass and 8 are
  // refused.
  const int limit = entity_name_length_limit(*view_->document()) - 1;
  if (static_cast<int>(name_.size()) > limit) {
    char line[80];
    std::snprintf(line, sizeof line, "must not exceed NAMELEN-1 (%d) characters.", limit);
    return refuse("The length of a parameter entity name", line);
  }
  NameCheck bad = check_entity_name(name_);
  if (bad.offset >= 0) {
    show_wrapped_error(bad.message);
    return raise_failure(&cancel_failure());
  }
  if (exists)
    return refuse("Parameter entity " + name_ + " exists.",
                  "Couldn't make a new parameter entity using an existing name.");
}

// Each definition replaces the whole entry (its use count aside): an empty
// comment then clears the one before.
void ParameterEntityCommand::setNew() {
  dictionary_->resetEntry(index_);
  dictionary_->setComment(index_, comment_.c_str(), value_);
}

void ParameterEntityCommand::putBackOld() {
  dictionary_->resetEntry(index_);
  // oldText_ is empty both for an entry without text and for one whose text is empty, so hadText_
  // decides which of the two is rebuilt.
  if (hadText_)
    dictionary_->setText(index_, oldComment_.c_str(), oldText_.c_str(), oldValue_);
  else
    dictionary_->setComment(index_, oldComment_.c_str(), oldValue_);
}

// Walks the whole tree and updates just the sections that use parameter entities. The view is
// aligned afterwards, since which sections are ignored follows from the statuses set in the loop.
void ParameterEntityCommand::recompute() {
  Document* doc = view_->document();
  for (DocNode* n = doc->root(); n; n = n->nextInTree()) {
    if (n->nodeKind() != NodeKind::MarkedSection) continue;
    auto* section = static_cast<MarkedSectionNode*>(n);
    if (section->parameterCount() > 0) section->updateEffectiveStatus(*dictionary_);
  }
  view_->alignIgnoredSections(true);
}

// The dialogs that show parameter entities, and the ancestry bar, whose
// labels show the sections' keywords.
void ParameterEntityCommand::refresh() {
  dialog_registry().updateVisibleDialogs();
  if (DocumentFrame* frame = view_->frame(); frame && frame->contextPane()) frame->contextPane()->rebuild();
}

void ParameterEntityCommand::doIt() {
  Document* doc = view_->document();
  switch (commandNumber()) {
    case cmd::kChangeParameterEntity: {
      setNew();
      recompute();
      const std::string line = "Parameter entity " + name_ + " cannot be changed with rules checking on.";
      const char* lines[] = {line.c_str(), nullptr};
      // The question comes after the new definition is in force, so that the document is judged
      // with it. A refusal therefore has to restore both the entry and the statuses computed from
      // it, in that order.
      if (!keep_change_under_rules(*view_, lines, "Turn rules off, then change", rulesOff_)) {
        putBackOld();
        recompute();
        return raise_failure(&cancel_failure());
      }
      // Saved before it is cleared, since undo sets the flag back to this value.
      validated_ = doc->validated();
      doc->setValidated(false);
      break;
    }
    case cmd::kDeleteParameterEntity: dictionary_->hideEntry(index_); break;
    default:
      index_ = dictionary_->declare(name_.c_str());
      if (!dictionary_->isValidIndex(index_)) return raise_failure(&out_of_memory_failure());
      setNew();
      break;
  }
  refresh();
  EditCommand::doIt();
}

void ParameterEntityCommand::undo() {
  switch (commandNumber()) {
    case cmd::kChangeParameterEntity:
      putBackOld();
      recompute();
      if (rulesOff_) view_->rulesCheckingChanged();
      view_->document()->setValidated(validated_);
      break;
    case cmd::kDeleteParameterEntity: dictionary_->restoreEntry(index_); break;
    default:
      // Undoing a new entity removes the entry outright rather than hiding it, so the index
      // becomes meaningless and redo has to declare the name again.
      dictionary_->remove(index_);
      index_ = 0xFFFF;
      break;
  }
  refresh();
  EditCommand::undo();
}

void ParameterEntityCommand::redo() {
  switch (commandNumber()) {
    case cmd::kChangeParameterEntity:
      setNew();
      recompute();
      if (rulesOff_) view_->rulesCheckingChanged();
      view_->document()->setValidated(false);
      break;
    case cmd::kDeleteParameterEntity: dictionary_->hideEntry(index_); break;
    default:
      index_ = dictionary_->declare(name_.c_str());
      if (dictionary_->isValidIndex(index_)) setNew();
      break;
  }
  refresh();
  EditCommand::redo();
}

void ParameterEntityCommand::release() {
  // After an undo the entry is visible again and belongs to the document, so only a delete still
  // in force removes it for good.
  if (commandNumber() == cmd::kDeleteParameterEntity && isDoneOrRedone()) dictionary_->remove(index_);
  EditCommand::release();
}

std::string ParameterEntityCommand::makeMacroString() {
  if (commandNumber() == cmd::kDeleteParameterEntity) return format_command_call(commandName(), name_.c_str(), true);
  // The value is written as a number, which readArguments accepts in place of keywords. This
  // argument string is already quoted piece by piece, so it goes out with false, while the bare
  // name of a delete goes with true.
  std::string argument = macro_string_literal(name_.c_str()) + " " + std::to_string(value_) + " " +
                         macro_string_literal(comment_.c_str());
  return format_command_call(commandName(), argument.c_str(), false);
}
