// save-ascii-styles (345) and load-ascii-styles (299): the window's
// display options written as a text styles file, and a text styles file
// applied to them through the script procedure `load-styles`.
//
// Both take the path from a script (one string; refused silently when the
// window has no display options), from a string argument (the form the
// file choosers issue), or from a file chooser (its full path).  Neither
// counts as a change or enters the undo history; both clear the status
// line on every path.
//
// Saving writes through a temporary file renamed over the target (CR LF
// line ends), so a failed write leaves the earlier file whole; the
// failure goes on to the dispatcher, which reports it.
//
// Loading runs `load-styles` with the window as the styles context and
// the loading flag set (the style commands it makes then leave no undo
// entry and refresh no dialog), with redraw held, formatting and macro
// recording suspended, inside one update bracket and busy section; then
// the format values are rebuilt.  A script error (a bad value in an
// entry, a missing file) is reported; the entries before it stay
// applied.  A file that is not a text styles file, or a failure, ends the
// command with the silent cancel failure.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class DocView;

class StylesFileCommand : public EditCommand {
 public:
  StylesFileCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  // "(name \"PATH\")".
  std::string makeMacroString() override;

 protected:
  DocView* view_;
  std::string path_;
};

class SaveAsciiStylesCommand : public StylesFileCommand {
 public:
  using StylesFileCommand::StylesFileCommand;
  void doIt() override;
};

class LoadAsciiStylesCommand : public StylesFileCommand {
 public:
  using StylesFileCommand::StylesFileCommand;
  void doIt() override;
};
