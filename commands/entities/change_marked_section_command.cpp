/*
 * Changes the status and parameter entities of the selected marked section by swapping them with
 * those of a scratch section. Reading the arguments records the selection, collects the entity
 * ids, builds the scratch section in a separate fragment and checks the resulting status against
 * the section's content, all before the document is touched. Doing, undoing and redoing then run
 * the same exchange, which is its own inverse. The view is refreshed after each of them, and undo
 * and redo also report a change of rules checking when rulesOff_ is set.
 */
#include "commands/entities/change_marked_section_command.h"

#include "commands/entities/marked_section_status.h"
#include "commands/core/rules_change_question.h"
#include "document/command/command_request.h"
#include "document/command/dialog_choices.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/marked_section_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "sgml/name_dictionary.h"
#include "views/docwindow/ancestry_bar.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"

namespace {

// Children of the document's own: the window's generated affixes aside.
bool is_content(const DocNode* child) {
  return child->nodeKind() != NodeKind::Generated && child->nodeKind() != NodeKind::Affix;
}

bool has_content(const DocNode* node) {
  for (const DocNode* c = node->firstChild(); c; c = c->next())
    if (is_content(c)) return true;
  return false;
}

// A section without content passes as well, so an empty one may become RCDATA.
bool only_references(const DocNode* node) {
  for (const DocNode* c = node->firstChild(); c; c = c->next())
    if (is_content(c) && c->nodeKind() != NodeKind::EntityRef && c->nodeKind() != NodeKind::CharRef) return false;
  return true;
}

bool has_elements(const DocNode* node) {
  for (const DocNode* c = node->firstChild(); c; c = c->next())
    if (c->isElement()) return true;
  return false;
}

bool ignored(uint16_t status) { return (status & ms_status::kIgnore) != 0; }

// The alert takes a list of lines ended by a null pointer, so a single line needs two slots.
void error_alert(const char* line) {
  const char* lines[] = {line, nullptr};
  show_error_alert(lines);
}

}  // namespace

ChangeMarkedSectionCommand::ChangeMarkedSectionCommand(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view) {
  setUndoable(true);
  setCausesChange(true);
}

ChangeMarkedSectionCommand::~ChangeMarkedSectionCommand() {
  // This location points into fragment_, so it is released while the fragment still exists.
  scratch_.reset();
  selection_.reset();
}

void ChangeMarkedSectionCommand::readChoice(CommandRequest& request, std::vector<uint16_t>& ids) {
  NameDictionary& parameters = view_->document()->parameterEntities();
  if (ArgCursor* cursor = request.argCursor()) {
    // No arguments at all mean kInclude, whereas an explicit empty list sets the status to 0.
    status_ = ms_status::kInclude;
    if (!cursor->atEnd()) {
      if (cursor->peekIsFixnum()) {
        status_ = static_cast<uint16_t>(cursor->getInt());
      } else if (cursor->peekIsList() && cursor->peekListLength() == 0) {
        cursor->getEmptyList();
        status_ = 0;
      } else {
        status_ = arg_marked_section_status(*cursor);
      }
    }
    // The names as a list, or (as the recorded form gives them) their
    // count and then each name.
    auto take = [&](const char* name) {
      // A null or undeclared name is dropped without a failure, so the remaining names still take
      // effect.
      uint16_t id = name ? parameters.indexOf(name) : NameDictionary::kNone;
      if (parameters.isValidIndex(id)) ids.push_back(id);
    };
    // The type of the next argument picks the form: 2 "a" "b" reads exactly two names, while a
    // list is read up to its end.
    if (!failure_pending() && !cursor->atEnd() && cursor->peekIsFixnum()) {
      const int32_t count = cursor->getInt();
      for (int32_t i = 0; i < count && !failure_pending(); ++i) take(cursor->getString());
    } else if (!failure_pending() && !cursor->atEnd()) {
      cursor->enterList();
      while (!failure_pending() && !cursor->atEnd()) take(cursor->getString());
      if (!failure_pending()) cursor->leaveList();
    }
    if (!failure_pending()) cursor->finish();
    return;
  }
  // The pointer is cast only when the argument kind says it is one; other kinds end in the cancel
  // failure.
  auto* choice = request.argType() == arg_kind::kPointer ? static_cast<MarkedSectionChoice*>(request.argPointer())
                                                         : nullptr;
  if (!choice) return raise_failure(&cancel_failure());
  status_ = choice->statusFlags();
  const uint16_t* chosen = choice->selectedEntityIds();
  for (int i = 0; chosen && i < choice->selectedEntityCount(); ++i)
    if (parameters.isValidIndex(chosen[i])) ids.push_back(chosen[i]);
}

void ChangeMarkedSectionCommand::buildScratch(const std::vector<uint16_t>& ids) {
  Document* doc = view_->document();
  fragment_.reset(Document::withRulesOf(doc));
  const NameDictionary& source = doc->parameterEntities();
  NameDictionary& target = fragment_->parameterEntities();
  auto* scratch = new MarkedSectionNode();
  scratch->setDeclaredStatus(status_);
  std::vector<uint16_t> local;
  for (uint16_t id : ids) {
    // An id is an index into one document's dictionary, so entity 7 of the document may well be
    // entity 0 here. Each id is therefore looked up by name in the fragment and imported when
    // absent.
    uint16_t there = target.indexOf(source.nameAt(id));
    if (!target.isValidIndex(there) && !target.importEntry(source, id, &there)) continue;
    local.push_back(there);
    // Names are recorded only for entities that reached the fragment, which keeps the macro's
    // count equal to the parameters really set.
    names_.emplace_back(source.nameAt(id));
  }
  scratch->setParameterCount(static_cast<uint32_t>(local.size()));
  for (size_t i = 0; i < local.size(); ++i) scratch->setParameterAt(static_cast<uint32_t>(i), local[i]);
  DocLocation at(fragment_->root(), 0, 0);
  fragment_->insertNodeAt(at, scratch);
  // This comes after the parameters are set, because their entities can contribute keywords to the
  // effective status that checkStatus reads.
  scratch->updateEffectiveStatus(target);
  scratch_ = std::make_unique<DocLocation>(scratch, 0, 0);
}

void ChangeMarkedSectionCommand::readArguments(CommandRequest& request) {
  Document* doc = view_->document();
  DocNode* node = view_->selection().node();
  // The test of the node kind is what makes the cast below valid.
  if (!doc || !node || node->nodeKind() != NodeKind::MarkedSection) return raise_failure(&cancel_failure());
  section_ = static_cast<MarkedSectionNode*>(node);
  selection_ = std::make_unique<DocLocation>(view_->selection());
  std::vector<uint16_t> ids;
  readChoice(request, ids);
  if (failure_pending()) return;
  status_ &= ms_status::kAll;
  buildScratch(ids);
  // The check needs the scratch section, since it judges the effective status and not just the
  // keywords asked for.
  checkStatus();
}

void ChangeMarkedSectionCommand::checkStatus() {
  const auto* scratch = static_cast<const MarkedSectionNode*>(scratch_->node());
  const uint16_t status = scratch->effectiveStatus();
  // An ignored section may hold anything, so this test precedes both content tests; with IGNORE
  // and CDATA together the change goes through.
  if (ignored(status)) return;
  if ((status & ms_status::kCdata) && has_content(section_)) {
    error_alert("Cannot change this marked section to have character data content.");
    return raise_failure(&cancel_failure());
  }
  if ((status & ms_status::kRcdata) && !only_references(section_)) {
    error_alert("Cannot change this marked section to have replaceable character data content.");
    return raise_failure(&cancel_failure());
  }
}

// Swaps the parameters of the two sections, so the scratch section holds the old ones afterwards
// and a second call restores the first state. The rules checker is then given the recorded
// selection.
void ChangeMarkedSectionCommand::exchange() {
  DocLocation here(section_, 0, 0);
  view_->document()->exchangeMarkedSectionParameters(here, *scratch_, fragment_.get());
  view_->document()->rulesChecker().setSelection(*selection_);
}

void ChangeMarkedSectionCommand::refresh() {
  view_->alignIgnoredSections(true);
  if (DocumentFrame* frame = view_->frame(); frame && frame->contextPane()) frame->contextPane()->rebuild();
  dialog_registry().updateVisibleDialogs();
}

void ChangeMarkedSectionCommand::doIt() {
  // Has to be read before the exchange, which replaces the section's status.
  const bool wasIgnored = ignored(section_->effectiveStatus());
  exchange();
  // Only a real switch between ignored and not ignored matters here, and only with element
  // children; a change from one included status to another asks nothing.
  if (has_elements(section_) && wasIgnored != ignored(section_->effectiveStatus())) {
    const char* lines[] = {"The parameters of this marked section cannot be changed", "when rules checking is on.",
                           nullptr};
    if (!keep_change_under_rules(*view_, lines, "Turn checking off, then change", rulesOff_)) {
      // The second exchange puts the old parameters back, so the command fails with the section as
      // it was and without a refresh.
      exchange();
      return raise_failure(&cancel_failure());
    }
  }
  refresh();
  EditCommand::doIt();
}

void ChangeMarkedSectionCommand::undo() {
  exchange();
  refresh();
  view_->setSelection(*selection_);
  if (rulesOff_) view_->rulesCheckingChanged();
  EditCommand::undo();
}

void ChangeMarkedSectionCommand::redo() {
  exchange();
  refresh();
  if (rulesOff_) view_->rulesCheckingChanged();
  EditCommand::redo();
}

std::string ChangeMarkedSectionCommand::makeMacroString() {
  std::string argument = std::to_string(status_ & ms_status::kAll);
  if (!names_.empty()) {
    // Writes the counted form that readChoice takes: status 18 with entities a and b becomes 18 2
    // "a" "b". With no names the status stands alone.
    argument += ' ' + std::to_string(names_.size());
    for (const std::string& name : names_) argument += " \"" + escape_macro_string(name.c_str()) + '"';
  }
  return format_command_call(commandName(), argument.c_str(), false);
}
