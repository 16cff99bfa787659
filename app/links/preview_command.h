// PreviewCommand: mosaic-preview with a browser, and launch-browser1 to 4
// (the first four entries of the browser list): shows the window's page
// in that browser.  The window is asked first whether it may be shown: a
// changed or never saved page is saved, or copied to a temporary file,
// or the command is cancelled.  The macro text is the command's name and
// the browser.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class DocView;

class PreviewCommand : public EditCommand {
 public:
  PreviewCommand(int16_t number, DocView* window);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  std::string makeMacroString() override;
  bool needsBusy() override { return false; }

  const std::string& browser() const { return browser_; }
  const std::string& address() const { return address_; }

 private:
  DocView* window_;
  std::string browser_;
  std::string address_;
};

// The command of a preview request; the handled marker for mosaic-preview
// without a browser (nothing to show yet).
EditCommand* make_preview_command(int16_t number, DocView* window, bool hasArgument);

// Fills the preview entries of the HTML windows and the HTML source
// window, and whether a browser is set.
void install_preview_commands();
