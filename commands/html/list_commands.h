// The list commands of the HTML window: list-demote (264) nests the
// selected list items one level deeper or turns the selected blocks into a
// list; list-promote (265) brings the items one level out or turns them
// back into blocks.  html_list_command_for_request chooses the class by
// where the selection lies.
//
// How a command changes the document: when it is made it reads where the
// selection lies, asks its rules questions, copies the smallest stretch of
// the document that the restructuring touches (the scope: whole nodes of
// one parent) into a scratch document with the document's rules, and
// restructures that copy there, a live copy of the selection following
// along.  Doing, undoing and redoing are then one exchange of the scope
// with the scratch document's content (RulesCheckedView::swapWithFragment)
// inside the view's edit bracket.  The exchange either completes or puts
// both sides back, so a failure at any point leaves the document as it was
// and passes on; nothing is ever half restructured.
//
// Refusals while reading beep (beep_refusal) and cancel silently, except
// those that only cancel (MakeListCommand's unknown or non-list names and
// places where no list may stand).
#pragma once

#include <memory>
#include <string>

#include "commands/core/document_command.h"

class CommandRequest;
class DocLocation;
class DocNode;
class Document;
class EditCommand;
class HtmlView;

class ListCommand : public DocumentCommand {
 public:
  ListCommand(int16_t number, HtmlView* view);
  ~ListCommand() override;

  void doIt() override;
  void undo() override;
  void redo() override;
  // The commands ask their own rules questions while reading.
  int rulesPermission() override { return 2; }

 protected:
  // The exchange that brings the restructured copy in, selecting the
  // mapped selection (else the scope); and the one that takes it out
  // again, selecting the starting selection.
  virtual void apply();
  virtual void unapply();

  // A new element without attributes: an ElementNode when the element
  // declares attributes, a plain element node otherwise.
  DocNode* newElement(int id) const;
  // A node of the list's element carrying its attributes, without content.
  DocNode* emptyCopyOf(const DocNode& list) const;
  // Copies the scope into the scratch document (the restructuring's
  // workplace) with the selection mapped into it when it lies inside.
  void copyScope(const DocLocation& scope, const DocLocation* selection);
  // The copy of a node inside the scope.
  DocNode* copyOf(const DocNode* node) const;
  // The restructuring is over: the mapped selection stops following.
  void endRestructuring();
  Document& scratch() const { return *scratch_; }
  DocNode* scratchRoot() const;
  DocLocation* mapped() const { return mapped_.get(); }

  HtmlView* html_;
  std::unique_ptr<DocLocation> starting_;   // the window's selection when made
  bool selectionOnList_ = false;            // the selection's node was the list itself

 private:
  void exchange(const DocLocation* select);

  std::unique_ptr<DocLocation> scope_;      // in the document: the stretch exchanged
  std::unique_ptr<Document> scratch_;       // the other side of the exchange
  std::unique_ptr<DocLocation> mapped_;     // the selection inside the restructured copy
  bool watching_ = false;
};

// list-demote with the selection in a list item or on a list: the items
// become the last items of the previous item's sublist (a new one of the
// list's kind when it has none); an item's own sublist joins in after it.
class ListDemoteCommand : public ListCommand {
 public:
  using ListCommand::ListCommand;
  void readArguments(CommandRequest& request) override;
};

// list-demote elsewhere: the block at the selection (or the selected
// blocks) become items of a new list named by the argument, merged with
// lists of that element just before and after.
class MakeListCommand : public ListDemoteCommand {
 public:
  using ListDemoteCommand::ListDemoteCommand;
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

 private:
  std::string text_;
};

// list-promote in a nested list: the items follow the item holding their
// list, in the outer list; the items after them stay their sublist; LI
// becomes DD in a DL and DT or DD become LI in other lists.
class NestedListPromoteCommand : public ListCommand {
 public:
  using ListCommand::ListCommand;
  void readArguments(CommandRequest& request) override;
};

// list-promote in a top-level list: the items leave the list and become
// blocks of the argument's element (P without one); the list is split
// around them, or removed when nothing is left in it.
class ListPromoteOutCommand : public NestedListPromoteCommand {
 public:
  using NestedListPromoteCommand::NestedListPromoteCommand;
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

 private:
  std::string name_;
  bool named_ = false;
};

// The command for a list-demote or list-promote request in the window
// (the dispatcher has given list-demote its "UL" when it had none).
EditCommand* html_list_command_for_request(HtmlView& view, CommandRequest& request);
