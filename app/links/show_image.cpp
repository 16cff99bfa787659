/*
 * Carries out show-image at dispatch time: the work is done before show_image_command returns, and
 * the handled marker is answered in place of a command object. A request with a text argument goes
 * through named_viewer to view_image, which starts the viewer; other requests lead to the viewer
 * chooser or the Viewers dialog.
 */
#include "app/links/show_image.h"

#include <optional>
#include <string>

#include "app/links/browser_launch.h"
#include "app/links/executable_choosers.h"
#include "app/links/preview_browsers_dialog.h"
#include "app/shell/alerts.h"
#include "app/shell/shell_hooks.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "platform/spawn.h"
#include "views/html/html_view.h"

namespace {

// Does nothing unless the hook is set, a main window exists and the shell can show status text, so
// callers needn't check.
void show_status(const std::string& text) {
  if (shell_hooks().mainWindow && shell_hooks().mainWindow() && shell_hooks().showStatusText)
    shell_hooks().showStatusText(text.c_str());
}

// The viewer a request names; none without a text argument.
std::optional<std::string> named_viewer(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    const char* text = cursor->getString();
    // A failure may be pending after either cursor call; the empty answer then makes the caller
    // stop before anything is launched.
    if (failure_pending()) return std::nullopt;
    cursor->finish();
    if (failure_pending()) return std::nullopt;
    return std::string(text ? text : "");
  }
  if (request.argType() == arg_kind::kString && request.stringArg()) return std::string(request.stringArg());
  return std::nullopt;
}

void view_image(HtmlView& view, const std::string& viewer) {
  // A dialog that is already up is hidden here, with the viewer in use left selected for its next
  // showing.
  if (PreviewBrowsersDialog* dialog = viewers_dialog()) {
    dialog->selectEntry(viewer);
    dialog->show(false);
  }
  // A selection without an image gives an empty address, which ends in the same alert as a failed
  // start.
  std::string image = view.imageUrl().value_or(std::string());
  show_status("Launching " + viewer + " with " + image);
  if (viewer.empty() || image.empty() || win::spawn_program({viewer, image}) < 0) {
    const char* lines[] = {"The Image viewer couldn't be launched", nullptr};
    alert_error(lines);
  }
  // Runs on both paths, so the launching message doesn't outlast a failure.
  show_status("");
}

}  // namespace

EditCommand* show_image_command(HtmlDispatchCall& call) {
  CommandRequest& request = call.request;
  if (request.hasArgCursor() || request.argType() == arg_kind::kString) {
    std::optional<std::string> viewer = named_viewer(request);
    // No viewer could be read, so null is answered here and not the handled marker.
    if (!viewer) return nullptr;
    view_image(call.view, *viewer);
    return handled_command();
  }
  if (request.hasArgument()) {
    choose_viewer_program();
    return handled_command();
  }
  if (list_count(viewer_list().text) == 0) choose_viewer_program();
  show_viewers_dialog(true);
  return handled_command();
}
