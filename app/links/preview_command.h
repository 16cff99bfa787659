// PreviewCommand: mosaic-preview with a browser, and launch-browser1 to 4
// (the first four entries of the browser list; a missing entry is asked
// for first): shows the window's page in that browser.  The window is asked first whether it may be shown: a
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

// The command of a preview request.  mosaic-preview without a browser
// answers the handled marker: with another argument (the Browsers
// dialog's "Add...") it runs the browser chooser; without one it runs the
// chooser when the list is empty, then shows the Browsers dialog.
EditCommand* make_preview_command(int16_t number, DocView* window, const CommandRequest& request);

// Fills the preview and show-image entries of the HTML windows, the
// browser entries of the HTML source window, and quit's write-back of the
// file choosers' folders.
void install_preview_commands();
