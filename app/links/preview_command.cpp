/*
 * Builds and runs the command that shows a window's page in a browser. The work is split in two:
 * readArguments settles the browser and the address, asking the user where needed and raising a
 * failure when either can't be had, and doIt launches from those two stored strings.
 * make_preview_command decides beforehand whether a request becomes such a command or is settled
 * on the spot with a chooser or dialog. install_preview_commands puts these entries into the
 * service tables through which the HTML windows and the shell reach them.
 */
#include "app/links/preview_command.h"

#include "app/links/browser_launch.h"
#include "app/links/executable_choosers.h"
#include "app/links/file_choosers.h"
#include "app/links/preview_browsers_dialog.h"
#include "app/links/show_image.h"
#include "app/shell/shell_hooks.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/services/commands_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/url.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "views/services/views_services.h"

PreviewCommand::PreviewCommand(int16_t number, DocView* window) : EditCommand(number, window), window_(window) {}

void PreviewCommand::readArguments(CommandRequest& request) {
  int16_t number = commandNumber();
  // The argument is read here and not by the base class, because for this command it is the
  // browser itself. A null text becomes an empty browser, which is cancelled further down.
  if (number == cmd::kMosaicPreview) {
    if (ArgCursor* cursor = request.argCursor()) {
      const char* text = cursor->getString();
      if (failure_pending()) return;
      cursor->finish();
      if (failure_pending()) return;
      browser_ = text ? text : "";
    } else if (request.argType() == arg_kind::kString && request.stringArg()) {
      browser_ = request.stringArg();
    }
  } else {
    EditCommand::readArguments(request);
    if (failure_pending()) return;
    // The command number is the index into the browser list, counted from 0: kLaunchBrowser1 gives
    // entry 0, and the number after it gives entry 1.
    const int entry = number - cmd::kLaunchBrowser1;
    browser_ = browser_entry(entry);
    // A missing entry is asked for, then taken again: a first browser
    // chosen for the second button still leaves the second entry missing.
    if (browser_.empty()) {
      choose_browser_executable();
      browser_ = browser_entry(entry);
    }
  }
  // The browser is tested first, so a user who chose none is not asked about saving the page.
  if (browser_.empty() || !window_ || !window_->askPreviewSave()) {
    raise_failure(&cancel_failure());
    return;
  }
  // Read only after askPreviewSave, since that step may have written the temporary copy. A copy,
  // when there is one, takes precedence over the window's own file.
  const std::string& copy = window_->previewTempFile();
  const char* path = copy.empty() ? window_->filePath() : copy.c_str();
  if (!path || !*path) {
    raise_failure(&cancel_failure());
    return;
  }
  address_ = file_path_to_url(path);
}

void PreviewCommand::doIt() {
  launch_browser_on_file(address_, browser_, false);
  EditCommand::doIt();
}

std::string PreviewCommand::makeMacroString() {
  return format_command_call(commandName(), browser_.c_str(), true);
}

EditCommand* make_preview_command(int16_t number, DocView* window, const CommandRequest& request) {
  if (number != cmd::kMosaicPreview) return new PreviewCommand(number, window);
  if (request.hasArgCursor() || (request.argType() == arg_kind::kString && request.stringArg()))
    return new PreviewCommand(number, window);
  // The request has an argument, but it is neither a cursor nor a text, so it can't name a
  // browser.
  if (request.hasArgument()) {
    // The Browsers dialog's "Add..." button.
    choose_browser_executable();
    return handled_command();
  }
  // The dialog follows whatever the chooser's outcome, so it may still open on an empty list.
  if (list_count(browser_list().text) == 0) choose_browser_executable();
  show_browsers_dialog(true);
  return handled_command();
}

void install_preview_commands() {
  commands_services().htmlCommands.preview = [](HtmlDispatchCall& call) {
    return make_preview_command(call.request.commandNumber(), &call.view, call.request);
  };
  // The HTML source window settles mosaic-preview without a browser itself.
  views_services().shell.previewCommand = [](int16_t number, DocView* window) -> EditCommand* {
    return new PreviewCommand(number, window);
  };
  views_services().shell.browserIsSet = [] { return list_count(browser_list().text) > 0; };
  views_services().shell.chooseBrowserExecutable = choose_browser_executable;
  views_services().shell.showBrowsersDialog = show_browsers_dialog;
  commands_services().htmlCommands.showImage = show_image_command;
  shell_hooks().storeChooserFolders = store_file_chooser_folders;
}
