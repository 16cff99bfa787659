// The validate command (`validate`, 434): the document, or the selection,
// written out and read back by the SGML parser (validate_by_parsing).  The
// first error becomes the selection; a valid whole document is marked
// validated until its next change.
//
// ValidateCommand is the structured window's; the HTML window's
// ValidateExtensionsCommand also counts the extensions to the base HTML
// rules the document uses and reports them in the "Validation" dialog,
// whose "More..." button opens "HTML Extensions Used".  While one exists
// the validation writes each "&" of an attribute value as a blank (URL
// query strings hold them unescaped).
#pragma once

#include <cstdint>

#include "document/tree/doc_location.h"
#include "document/command/edit_command.h"

class DocView;
class ExtensionSets;
struct DispatchCall;

class ValidateCommand : public EditCommand {
 public:

  ValidateCommand(int16_t number, DocView* view);

  // A boolean argument (typed or from a script) sets the quiet flag: no
  // completion message.
  void readArguments(CommandRequest& request) override;
  void doIt() override { run(); }
  void run();

  bool quiet() const { return quiet_; }
  // Whether the document (not a selection) was validated.
  bool whole() const { return whole_; }

 protected:
  // "Validation is complete." with the text for the document or the
  // selection, unless quiet.
  virtual void reportCompletion();
  // Validation writers leave out "&" in attribute values.
  virtual bool noAmpersand() const { return false; }
  DocView* view() const { return view_; }

 private:
  // Turns rules checking on first; false when that was refused.
  bool checkRulesFirst();

  DocView* view_;
  bool quiet_ = false;
  bool whole_ = false;
};

class ValidateExtensionsCommand : public ValidateCommand {
 public:
  ValidateExtensionsCommand(int16_t number, DocView* view) : ValidateCommand(number, view) {}

 protected:
  void reportCompletion() override;
  bool noAmpersand() const override { return true; }
};

// Counts, over the whole document or the selection, every element and
// every specified attribute and attribute value in the extension sets.
class ExtensionCountWalker : public DocLocation {
 public:
  ExtensionCountWalker(DocView* view, bool whole);
  void count(ExtensionSets& sets);

 protected:
  int onEnterNode(DocNode* node) override;

 private:
  DocView* view_;
  bool whole_;
  ExtensionSets* sets_ = nullptr;
};

// Makes the validate command for a window's request: the HTML window's
// counts extensions.
EditCommand* make_validate_command(int16_t number, DocView* view);

// The validate slot of the document windows' dispatcher.
EditCommand* validate_row(DispatchCall& call);
