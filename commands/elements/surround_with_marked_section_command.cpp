/*
 * Builds a marked section from a script or a dialog choice and hands it to the surround code as
 * the node to wrap with. Parsing stores the status and the entities under the document's own ids.
 * Those ids mean nothing in another document, so the hook that runs when the fragment is made
 * translates them before the section goes in. The names are kept beside the ids for the recorded
 * macro.
 */
#include "commands/elements/surround_with_marked_section_command.h"

#include "commands/core/editing_services.h"
#include "commands/entities/marked_section_status.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/command/macro_text.h"
#include "document/tree/marked_section_node.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

SurroundWithMarkedSectionCommand::SurroundWithMarkedSectionCommand(int16_t number, RulesCheckedView* view)
    : SurroundCommand(number, view) {}

MarkedSectionNode* SurroundWithMarkedSectionCommand::section() const {
  // The cast holds because parseArguments gives setNode a MarkedSectionNode; before parsing the
  // result is null.
  return static_cast<MarkedSectionNode*>(node_);
}

void SurroundWithMarkedSectionCommand::parseArguments(CommandRequest& request) {
  Document* doc = document();
  if (!doc) {
    raise_failure(&cancel_failure());
    return;
  }
  NameDictionary& parameters = doc->parameterEntities();
  ids_.clear();
  names_.clear();
  if (ArgCursor* cursor = request.argCursor()) {
    status_ = cursor->peekIsFixnum() ? static_cast<uint16_t>(cursor->getInt()) : arg_marked_section_status(*cursor);
    if (!cursor->atEnd()) {
      int32_t count = cursor->getInt();
      for (int32_t i = 0; i < count && !failure_pending(); ++i) {
        const char* name = cursor->getString();
        if (!name) break;
        uint16_t id = parameters.indexOf(name);
        if (!parameters.isValidIndex(id)) continue;  // only declared entities are kept
        // Ids and names grow together, so equal positions mean the same entity. With three names
        // of which the second is undeclared, both vectors end with two entries and the macro
        // records a count of 2.
        ids_.push_back(id);
        names_.emplace_back(name);
      }
    }
  } else if (auto* choice = static_cast<MarkedSectionChoice*>(request.argPointer());
             choice && request.argType() == arg_kind::kPointer) {
    status_ = choice->statusFlags();
    const uint16_t* chosen = choice->selectedEntityIds();
    for (int i = 0; chosen && i < choice->selectedEntityCount(); ++i) {
      const char* name = parameters.isValidIndex(chosen[i]) ? parameters.nameAt(chosen[i]) : nullptr;
      if (!name) continue;
      ids_.push_back(chosen[i]);
      names_.emplace_back(name);
    }
  } else {
    raise_failure(&cancel_failure());
    return;
  }
  if (failure_pending()) return;
  // Bits outside kAll are dropped before the node, the permission check or the macro can use them.
  status_ &= ms_status::kAll;
  auto* node = new MarkedSectionNode();
  setNode(node);
  node->setDeclaredStatus(status_);
}

void SurroundWithMarkedSectionCommand::prepareNodeFor(Document* fragment) {
  const NameDictionary& source = document()->parameterEntities();
  NameDictionary& target = fragment->parameterEntities();
  std::vector<uint16_t> local;
  for (uint16_t id : ids_) {
    uint16_t there = target.indexOf(source.nameAt(id));
    // An entity already in the fragment is reused and a missing one imported. One that cannot be
    // imported is left out, which is why the parameter count comes from local and not from ids_.
    if (!target.isValidIndex(there) && !target.importEntry(source, id, &there)) continue;
    local.push_back(there);
  }
  MarkedSectionNode* node = section();
  node->setParameterCount(static_cast<uint32_t>(local.size()));
  for (size_t i = 0; i < local.size(); ++i) node->setParameterAt(static_cast<uint32_t>(i), local[i]);
  // The parameters are indices into the fragment's dictionary, so they must be set first and
  // resolved against that same dictionary.
  node->updateEffectiveStatus(target);
}

int SurroundWithMarkedSectionCommand::rulesPermission() {
  takeSelectionIfNone();
  return view()->canSurroundWithMarkedSection(*selection_, status_, true);
}

std::string SurroundWithMarkedSectionCommand::makeMacroString() {
  std::string argument = std::to_string(status_);
  // Without names the count is left out too; parseArguments accepts this because it tests atEnd
  // before reading a count.
  if (!names_.empty()) {
    argument += ' ' + std::to_string(names_.size());
    for (const std::string& name : names_) argument += " \"" + escape_macro_string(name.c_str()) + '"';
  }
  return format_command_call(commandName(), argument.c_str(), false);
}
