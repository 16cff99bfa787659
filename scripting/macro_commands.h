// The macro commands: the program passes file names, macro names and
// accelerators to the script library's procedures and keeps nothing of
// the macros itself.
//
//   22 change-macro-name  rename-macro (old name, new name, accelerator)
//   66 delete-macro       delete-macro (name)
//   292 new-macro         insert-new-macro (name, accelerator)
//   341 run-macro         run-named-macro (name)
//   340 run-keyed-macro   run-named-macro of the run dialog's row with the
//                         key's accelerator, else run-keyed-macro (text)
//   267 load-macros       read-macro-file (file), then `macro_file` is set
//   346 save-macros       write-macro-file (file), when it can be written
//
// Arguments come from a script (22: old name, new name, accelerator; 292:
// name, accelerator; 66, 341: name; 340: accelerator; 267, 346: file),
// from a string argument (66, 341: the name; 267, 346: the file), from a
// key press (340: its key as accelerator text), or from the dialog given
// as argument (its fields; 66 and 341 its selected row; 267 and 346 the
// Load or Save Macros chooser's path).
//
// Running a macro (340, 341) on an active document makes its changes one
// command group, so that one undo takes back the whole macro.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/edit_command.h"

class CommandRequest;
class GeneralApplication;

class MacroEditCommand : public EditCommand {
 public:
  MacroEditCommand(int16_t number, CommandContext* context) : EditCommand(number, context) {}

  void readArguments(CommandRequest& request) override;
  // 22 and 292 write their names and accelerator as escaped strings, so
  // that any name reads back as it was; 66 its name; 340 and 341 nothing
  // (they are not recorded).
  std::string makeMacroString() override;
  void doIt() override;

  const std::string& name() const { return name_; }
  const std::string& oldName() const { return oldName_; }
  const std::string& accelerator() const { return accelerator_; }

 private:
  void runMacro();

  std::string name_;
  std::string oldName_;
  std::string accelerator_;
};

// load-macros (267) and save-macros (346) with a file.
class MacroFileCommand : public EditCommand {
 public:
  MacroFileCommand(int16_t number, CommandContext* context) : EditCommand(number, context) {}

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;

  const std::string& fileName() const { return file_; }

 private:
  void load();
  void save();

  std::string file_;
};

// Applies the named library procedure to the texts (as strings).  Not
// bound to a procedure: the three-line alert "Unable to perform this macro
// operation." / "Could not find primitive: <name>" / the first line again,
// then the silent cancel failure.
void call_macro_procedure(const char* name, const char* const* texts, int count);

// The application's maker of macro commands (application_command_hooks):
// the command for a macro request with an argument (340 always), null when
// it makes none.  95 with a dialog argument (the Macros dialog's list
// activated) runs the selected macro and answers the handled marker.
EditCommand* make_macro_command(GeneralApplication& application, CommandRequest& request);

// Whether the file can be written: an existing regular file must be
// writable; otherwise the folder it names (when it names one) must allow
// writing and searching.
bool macro_file_writable(const char* file);
