// SurroundWithMarkedSectionCommand: insert-marked-section with arguments
// and a non-empty selection: wraps the selection with a marked section of
// a status and parameter entities.
//
// Script form: (insert-marked-section STATUS [COUNT "NAME" ...]) where the
// status is an integer or marked-section keywords; only parameter entities
// the document declares are kept.  Without a script the choices come from
// the marked-section dialog given as the pointer argument.
#pragma once

#include <string>
#include <vector>

#include "commands/elements/surround_command.h"

class MarkedSectionNode;

class SurroundWithMarkedSectionCommand : public SurroundCommand {
 public:
  SurroundWithMarkedSectionCommand(int16_t number, RulesCheckedView* view);

  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  // "(insert-marked-section 18 2 \"a\" \"b\")": status, count, names.
  std::string makeMacroString() override;
  // The section's parameters name the fragment's declarations while it is
  // there (they travel to the document when it wraps the selection).
  void prepareNodeFor(Document* fragment) override;

  uint16_t status() const { return status_; }
  const std::vector<uint16_t>& entityIds() const { return ids_; }
  MarkedSectionNode* section() const;

 private:
  uint16_t status_ = 0;
  std::vector<uint16_t> ids_;  // in the document
  std::vector<std::string> names_;
};
