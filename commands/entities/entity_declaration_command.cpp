/*
 * Creates, changes and deletes text, file and figure entities in the document's entity table, with
 * undo. The command number selects a family and an action, and these steer the later steps.
 * Arguments come from a script or an entity dialog into the same fields, and are checked, with
 * questions to the user where needed, before the table is altered. Doing a change stashes the old
 * entry, while deleting only hides one, so undo and redo can swap or reveal entries. What is no
 * longer needed is removed for good on release.
 */
#include "commands/entities/entity_declaration_command.h"

#include <cstdio>
#include <vector>

#include "commands/entities/entity_kinds.h"
#include "commands/entities/entity_name_check.h"
#include "commands/core/window_hooks.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/model/entity_store.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/entity_dialogs/entity_dialog_base.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "sgml/entity_table.h"
#include "views/docwindow/doc_view.h"

namespace {

using Family = EntityDeclarationCommand::Family;
using Action = EntityDeclarationCommand::Action;

// One row for each command number; the constructor searches for its own number, which lets nine
// commands share this class.
struct CommandKind {
  int16_t number;
  Family family;
  Action action;
};

constexpr CommandKind kCommands[] = {
    {cmd::kNewTextEntity, Family::Text, Action::New},       {cmd::kChangeTextEntity, Family::Text, Action::Change},
    {cmd::kDeleteTextEntity, Family::Text, Action::Delete}, {cmd::kNewFileEntity, Family::File, Action::New},
    {cmd::kChangeFileEntity, Family::File, Action::Change}, {cmd::kDeleteFileEntity, Family::File, Action::Delete},
    {cmd::kNewFigureEntity, Family::Figure, Action::New},   {cmd::kChangeFigureEntity, Family::Figure, Action::Change},
    {cmd::kDeleteFigureEntity, Family::Figure, Action::Delete},
};

// A std::string must not be built from a null pointer, so null becomes the empty string here.
std::string text_of(const char* text) { return text ? text : ""; }

// The leading blank lets several literals be appended one after another.
std::string blank_quoted(const std::string& text) { return " \"" + escape_macro_string(text.c_str()) + "\""; }

}  // namespace

EntityDeclarationCommand::EntityDeclarationCommand(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view) {
  // A number that is not in the table leaves family and action at their initial values.
  for (const CommandKind& k : kCommands)
    if (k.number == number) {
      family_ = k.family;
      action_ = k.action;
    }
  setUndoable(true);
  setCausesChange(true);
}

// Ties each family to the entity kinds it may declare, so that a figure command, for example,
// cannot define an internal text entity.
bool EntityDeclarationCommand::kindFits(Family family, int kind) {
  switch (family) {
    case Family::Text: return EntityTable::isInternalKind(kind);
    case Family::File: return EntityTable::isExternalKind(kind);
    case Family::Figure: return EntityTable::isExternalDataKind(kind);
  }
  return false;
}

// The order of reading is fixed: name, kind, then public name and file name for files and figures,
// the notation for figures or the text for text entities, and last the comment. A deletion takes
// the name alone. makeMacroString writes the same order, so the two have to be changed together.
void EntityDeclarationCommand::readScript(CommandRequest& request) {
  ArgCursor& cursor = *request.argCursor();
  name_ = text_of(cursor.getString());
  if (failure_pending()) return;
  if (action_ != Action::Delete) {
    Cell* symbol = cursor.getSymbol();
    if (failure_pending()) return;
    kind_ = entity_kind_from_symbol(symbol);
    if (!kindFits(family_, kind_)) raise_failure(&cancel_failure());
    // A figure entity needs a notation to refer to, so a document with no live notation cannot
    // take one.
    if (family_ == Family::Figure && view_->document()->notations().liveCount() == 0)
      raise_failure(&cancel_failure());
    if (family_ != Family::Text) {
      publicName_ = text_of(cursor.getString());
      // Once a failure is pending no further argument is read, here and in the lines below.
      fileName_ = failure_pending() ? "" : text_of(cursor.getString());
    }
    if (family_ == Family::Figure && !failure_pending()) notation_ = text_of(cursor.getString());
    if (family_ == Family::Text && !failure_pending()) text_ = text_of(cursor.getString());
    if (!failure_pending()) comment_ = text_of(cursor.getString());
    if (failure_pending()) return;
  }
  cursor.finish();
}

void EntityDeclarationCommand::readDialog(EntityDialogBase* dialog) {
  // The dialog is remembered because later refusals write to its status line and refresh() binds
  // it anew.
  dialog_ = dialog;
  name_ = text_of(dialog->nameText());
  kind_ = dialog->contentKind();
  // A text dialog may report kind 0, which is taken as plain Text so that kindFits is given a
  // definite kind.
  if (family_ == Family::Text && kind_ == 0) kind_ = EntityTable::Text;
  publicName_ = text_of(dialog->publicName());
  fileName_ = text_of(dialog->fileName());
  notation_ = text_of(dialog->figureType());
  text_ = text_of(dialog->entityText());
  comment_ = text_of(dialog->commentText());
}

void EntityDeclarationCommand::readArguments(CommandRequest& request) {
  Document* document = view_->document();
  if (!document) raise_failure(&cancel_failure());
  table_ = &document->entities();
  if (request.argCursor()) {
    readScript(request);
    if (failure_pending()) return;
  } else if (request.argType() == arg_kind::kObject) {
    // The dynamic cast turns away script objects that are not entity dialogs.
    auto* dialog = dynamic_cast<EntityDialogBase*>(std::get<ScriptObj*>(request.argValue()));
    if (!dialog) raise_failure(&cancel_failure());
    readDialog(dialog);
  } else {
    raise_failure(&cancel_failure());
  }
  // readScript has made this test for scripts; here it also covers the kind taken from a dialog.
  if (action_ != Action::Delete && !kindFits(family_, kind_)) raise_failure(&cancel_failure());
  const char* kindName = entity_kind_name(kind_);
  kindName_ = kindName ? kindName : "";
  // An empty name is not looked up at all; check() refuses it.
  index_ = name_.empty() ? EntityTable::kNone : table_->indexOf(name_.c_str());
  check();
}

void EntityDeclarationCommand::refuse(const std::string& first, const std::string& second,
                                      const std::string& status) {
  std::vector<const char*> lines;
  if (!first.empty()) lines.push_back(first.c_str());
  if (!second.empty()) lines.push_back(second.c_str());
  lines.push_back(nullptr);
  // The closing null counts as an entry, so a size above 1 means there is at least one line to
  // show. With both texts given the size is 3.
  if (lines.size() > 1) show_error_alert(lines.data());
  if (dialog_ && !status.empty()) dialog_->setStatusText(status.c_str());
  raise_failure(&cancel_failure());
}

void EntityDeclarationCommand::confirm(const std::string& line, const char* button, const char* status) {
  const char* lines[] = {line.c_str(), nullptr};
  // Answer 0 is the button that goes ahead; any other answer cancels the command.
  if (ask_want_to_cancel(lines, button, "Cancel") == 0) return;
  if (dialog_ && status) dialog_->setStatusText(status);
  raise_failure(&cancel_failure());
}

void EntityDeclarationCommand::check() {
  if (name_.empty()) raise_failure(&cancel_failure());
  // A valid index is not enough, since the table can hold an entry that is marked undefined. Such
  // an entity counts as missing for a change or a deletion.
  const bool exists = table_->isValidIndex(index_) && !table_->isUndefined(index_);
  const std::string missing = "Entity " + name_ + " does not exist.";
  switch (action_) {
    case Action::Change:
      if (!exists) return refuse("Cannot change the entity.", missing, missing);
      return;
    case Action::Delete: {
      if (!exists) return refuse("Cannot delete this entity.", missing, missing);
      if (table_->useCount(index_) > 0) {
        const std::string first = "Entity " + name_ + " could not be deleted";
        return refuse(first, "because the document contains references to it.", first);
      }
      // Deleting an entity that is not local is allowed, but only after the user agrees.
      if (!table_->isLocal(index_)) confirm(name_ + " is a global entity.", "Delete it", nullptr);
      return;
    }
    case Action::New: checkNew(); return;
  }
}

// The tests go from the name itself to existing entries and then to the definition. Refusals over
// the name therefore come before any question about empty fields or about replacing a definition.
void EntityDeclarationCommand::checkNew() {
  const int namelen = entity_name_length_limit(*view_->document());
  // A name of exactly the limit passes: with a limit of 8, eight characters are accepted and nine
  // are refused.
  if (static_cast<int>(name_.size()) > namelen) {
    char line[80];
    std::snprintf(line, sizeof line, "must not exceed NAMELEN (%d) characters.", namelen);
    return refuse("The length of an entity name", line, "Name too long");
  }
  NameCheck bad = check_entity_name(name_);
  // A negative offset means that the name is good; otherwise it tells the dialog where to select
  // in the name field.
  if (bad.offset >= 0) {
    show_wrapped_error(bad.message);
    if (dialog_) {
      dialog_->setStatusText("Invalid name");
      dialog_->selectNameText(bad.offset);
    }
    return raise_failure(&cancel_failure());
  }
  const bool exists = table_->isValidIndex(index_) && !table_->isUndefined(index_);
  // Only a local entity blocks the new one. An entity from the rules file gets past this test and
  // leads to the question at the end, where the user may replace it.
  if (exists && table_->isLocal(index_)) {
    const std::string first = "Entity " + name_ + " already exists.";
    return refuse(first, "Cannot make a new entity using an existing name.", first);
  }
  if (dialog_) {
    // The dialog asks its own questions of its fields.
    if (!dialog_->validate()) {
      dialog_->setStatusText("Invalid definition");
      raise_failure(&cancel_failure());
    }
  } else if (family_ == Family::Figure && fileName_.empty()) {
    confirm("There is no file name for this figure entity.", "Define without file name", "Invalid definition");
  } else if (family_ == Family::File && fileName_.empty()) {
    confirm("There is no file name for this file entity.", "Define without file name", "Invalid definition");
  } else if (family_ == Family::Text && text_.empty()) {
    confirm("There is no content for this entity.", "Define with empty content", "Invalid definition");
  }
  if (exists)
    confirm("Entity " + name_ + " is already defined in the rules file.", "Replace the definition",
            "Entity already defined");
}

// Writes the definition straight into the entry at index_, so doIt must have declared that entry
// or stashed its old contents beforehand.
void EntityDeclarationCommand::define() {
  switch (family_) {
    case Family::Text: table_->setInternal(index_, kind_, comment_.c_str(), text_.c_str()); return;
    case Family::File:
      table_->setExternal(index_, kind_, comment_.c_str(), publicName_.c_str(), fileName_.c_str());
      return;
    case Family::Figure:
      table_->setExternalData(index_, kind_, comment_.c_str(), publicName_.c_str(), fileName_.c_str(),
                              notation_.c_str());
      return;
  }
}

void EntityDeclarationCommand::doIt() {
  if (action_ == Action::Delete) {
    // The entry is hidden and not removed, so index_ remains usable for undo.
    table_->hideEntry(index_);
  } else {
    // An unknown name gets a fresh entry and no stash. An entry already present, even an undefined
    // one, is stashed first, and undo later tells the two cases apart by stash_.
    if (!table_->isValidIndex(index_)) {
      index_ = table_->declare(name_.c_str());
      if (!table_->isValidIndex(index_)) raise_failure(&out_of_memory_failure());
    } else if (!table_->stashEntry(index_, &stash_)) {
      raise_failure(&out_of_memory_failure());
    }
    define();
  }
  refresh();
  EditCommand::doIt();
}

void EntityDeclarationCommand::undo() {
  // Swapping is its own inverse, so undo and redo make the same call when there is a stash.
  // Without one, undo reveals a deleted entry or hides a newly declared one, and redo does the
  // opposite.
  if (stash_ != EntityTable::kNone)
    table_->swapEntries(index_, stash_);
  else if (action_ == Action::Delete)
    table_->restoreEntry(index_);
  else
    table_->hideEntry(index_);
  refresh();
  EditCommand::undo();
}

void EntityDeclarationCommand::redo() {
  if (stash_ != EntityTable::kNone)
    table_->swapEntries(index_, stash_);
  else if (action_ == Action::Delete)
    table_->hideEntry(index_);
  else
    table_->restoreEntry(index_);
  refresh();
  EditCommand::redo();
}

void EntityDeclarationCommand::release() {
  // A command that was never done has changed nothing in the table. Otherwise the entry no longer
  // in force is removed: the stash, which holds the old definition after doing and the new one
  // after undoing; the hidden entry of a deletion still in effect; or that of an undone creation.
  // An undone deletion without a stash, or a creation still in effect, leaves its entry in the
  // table.
  if (table_ && state() != CommandState::NotDone) {
    if (stash_ != EntityTable::kNone)
      table_->remove(stash_);
    else if (action_ == Action::Delete && isDoneOrRedone())
      table_->remove(index_);
    else if (action_ == Action::New && state() == CommandState::Undone)
      table_->remove(index_);
  }
  EditCommand::release();
}

void EntityDeclarationCommand::refresh() {
  if (dialog_) dialog_->bindDocument(nullptr, name_.c_str());
  refresh_entity_dialog();
  // Expanded references show the new definition.
  if (table_->useCount(index_) > 0 && !view_->entitiesAsText()) {
    // The two calls cancel out, so the view ends in the display mode it had, with the references
    // expanded afresh.
    view_->toggleEntities();
    view_->toggleEntities();
  }
  dialog_registry().updateVisibleDialogs();
}

std::string EntityDeclarationCommand::makeMacroString() {
  if (action_ == Action::Delete) return format_command_call(commandName(), name_.c_str(), true);
  // Empty fields are still written, as "", because readScript tells arguments apart by position. A
  // text entity a with content b and no comment gives "a", the kind name, "b" and "".
  std::string argument = macro_string_literal(name_.c_str()) + " " + kindName_;
  switch (family_) {
    case Family::Figure:
      argument += blank_quoted(publicName_) + blank_quoted(fileName_) + blank_quoted(notation_);
      break;
    case Family::File: argument += blank_quoted(publicName_) + blank_quoted(fileName_); break;
    case Family::Text: argument += blank_quoted(text_); break;
  }
  argument += blank_quoted(comment_);
  return format_command_call(commandName(), argument.c_str(), false);
}
