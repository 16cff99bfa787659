// The style property commands: each changes one style entry of the
// window's display options by replacing the style's record with a changed
// copy, so that undo and redo only exchange two records.
//
//   set-properties (367)         PropertyCommandBase
//   character-properties (30)    SetCharacterPropertiesCommand
//   color-properties (35)        SetColorPropertiesCommand
//   separation-properties (352)  SetSeparationPropertiesCommand
//   ruler-properties (339)       SetRulerPropertiesCommand
//
// The named property list comes from a script ("NAME" ((keyword value
// unit) ...), nothing may follow) or from the dialog that issued the
// request (its typed argument): 367 asks a StyleListSource for its list,
// the variants read the fields of their dialog by control id.  Values out
// of range fail with the class's failure when they come from a dialog and
// are clamped when they come from a script.  A style the options do not
// know, and a ruler change of an inline style, end silently.
//
// Invariant: after readArguments the command holds the prepared change
// (the new record, and rule when the list gives context properties);
// after do or redo it holds the replaced record and rule, after undo the
// new ones again.  The held record is deleted with the command.
#pragma once

#include <memory>

#include "document/command/edit_command.h"
#include "styles/property_list.h"
#include "styles/style_change.h"

class DialogBase;
class DisplayOptions;
class DocView;

class PropertyCommandBase : public EditCommand {
 public:
  PropertyCommandBase(int16_t number, DocView* view);
  ~PropertyCommandBase() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 protected:
  // The list the dialog gives; raises the class's failure for a field
  // that cannot be read.  Null: nothing to do (the silent cancel).
  virtual std::unique_ptr<NamedPropertyList> parseDialog(DialogBase& dialog);
  // Range checks of the complete list: a dialog's value out of range
  // raises, a script's is clamped.
  virtual void checkRanges(NamedPropertyList& list, bool fromDialog);
  // Whether the style's current record takes the list.
  virtual bool acceptsStyle(uint16_t styleId);

  DocView* view() const { return view_; }

 private:
  void exchange();

  DocView* view_;
  // The window's options, kept for the release, which may come when the
  // window is already going (its undo history goes with it).
  DisplayOptions* options_;
  std::unique_ptr<NamedPropertyList> list_;
  StyleChange change_;
};

class SetCharacterPropertiesCommand : public PropertyCommandBase {
 public:
  using PropertyCommandBase::PropertyCommandBase;

 protected:
  std::unique_ptr<NamedPropertyList> parseDialog(DialogBase& dialog) override;
  void checkRanges(NamedPropertyList& list, bool fromDialog) override;
};

class SetColorPropertiesCommand : public PropertyCommandBase {
 public:
  using PropertyCommandBase::PropertyCommandBase;

 protected:
  std::unique_ptr<NamedPropertyList> parseDialog(DialogBase& dialog) override;
  void checkRanges(NamedPropertyList&, bool) override {}
};

class SetSeparationPropertiesCommand : public PropertyCommandBase {
 public:
  using PropertyCommandBase::PropertyCommandBase;

 protected:
  std::unique_ptr<NamedPropertyList> parseDialog(DialogBase& dialog) override;
  void checkRanges(NamedPropertyList& list, bool fromDialog) override;
};

class SetRulerPropertiesCommand : public PropertyCommandBase {
 public:
  using PropertyCommandBase::PropertyCommandBase;

 protected:
  std::unique_ptr<NamedPropertyList> parseDialog(DialogBase& dialog) override;
  void checkRanges(NamedPropertyList&, bool) override {}
  bool acceptsStyle(uint16_t styleId) override;
};

// The style dialog's name of the style it shows: the dialog's own answer
// when it is a StyleDialogSubject, else the text of the label `labelId`
// (-1: none).
std::string dialog_style_name(DialogBase& dialog, int labelId);
