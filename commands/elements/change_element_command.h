// ChangeElementCommand: gives the selected element another element type
// (change, change-markup-from-find and the find tools' replace-all-elements
// and find-and-replace-elements).  The new node is built with the
// attributes the new type shares by name with the old one, and exchanged
// with the selected node, the content moving across; the node that left is
// kept for the next exchange, so undo and redo exchange again.
#pragma once

#include <cstdint>
#include <string>

#include "commands/core/element_command.h"

class DocNode;

class ChangeElementCommand : public ElementCommand {
 public:

  ChangeElementCommand(int16_t number, RulesCheckedView* view);
  // Deletes the node out of the document.
  ~ChangeElementCommand() override;

  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  // A fragment holding the new node.
  void newFragment() override;
  // The view replaces the selected node by the fragment's node.
  void swapFragment() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;

  // The element name or the tag string of the request; false refuses.
  bool parseElementArgument(CommandRequest& request);
  // The exchange, the selection and the reselection of the do.
  void performFinal();

  DocNode* newNode() const { return node_; }
  DocNode* selectedNode() const { return selected_; }
  const std::string& elementName() const { return elementName_; }
  const std::string& findText() const { return findText_; }

 protected:
  bool usesTagString() const;

 private:
  DocNode* buildNode(int element);

  DocNode* selected_ = nullptr;
  DocNode* node_ = nullptr;  // out of the document (owned) until exchanged
  bool nodeInFragment_ = false;
  bool scripted_ = false;
  bool checkAttributes_ = false;
  int element_ = -1;
  std::string elementName_;
  std::string findText_;
};
