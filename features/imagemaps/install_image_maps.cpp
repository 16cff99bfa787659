// Wiring of the image maps into the program: the HTML window's
// dispatcher entries for edit-image-map and the five tools, the HTML
// window's main pane, the event loop's hook for the editor's keys and the
// editor's focus news to the accessibility tools.
#include "features/imagemaps/install_image_maps.h"

#include "app/links/acctools.h"
#include "app/settings/app_settings.h"
#include "app/shell/shell_hooks.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/imagemaps/edit_image_map_command.h"
#include "features/imagemaps/image_map_editor.h"
#include "features/imagemaps/image_map_options_dialog.h"
#include "features/imagemaps/image_map_view.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"
#include "views/window/toolbar_button_states.h"

namespace {

constexpr int kToolCommands[] = {cmd::kImageMapToolCircle, cmd::kImageMapToolHighlightHotspots,
                                 cmd::kImageMapToolPolygon, cmd::kImageMapToolRectangle, cmd::kImageMapToolSelect};

EditCommand* edit_image_map(HtmlDispatchCall& call) {
  return new EditImageMapCommand(call.request.commandNumber(), &call.view);
}

EditCommand* image_map_tool(HtmlDispatchCall& call) {
  set_image_map_tool(call.view, call.request.commandNumber());
  return handled_command();
}

bool editor_takes_key(win::MSG* msg) {
  ImageMapEditor* editor = msg ? image_map_editor_of(msg->hwnd) : nullptr;
  return editor && editor->preTranslateMessage(msg);
}

// The accessibility tools follow the editor's focus (the value 1 names the
// editor to them); nothing is asked of them while they are off.
void tell_accessibility_tools(win::HWND, int state) {
  if (app_settings().activate_acctools) acctool_notify(1, state != 0);
}

}  // namespace

void set_image_map_tool(HtmlView& window, int command) {
  char tool = command == cmd::kImageMapToolCircle              ? 'c'
              : command == cmd::kImageMapToolHighlightHotspots ? 'h'
              : command == cmd::kImageMapToolPolygon           ? 'p'
              : command == cmd::kImageMapToolRectangle         ? 'r'
                                                               : 's';
  auto* pane = dynamic_cast<ImageMapView*>(window.mainView());
  if (pane && pane->editor()) pane->editor()->setTool(tool);
  int chosen = tool == 's' ? cmd::kImageMapToolSelect : command;
  for (int each : kToolCommands) redraw_command_buttons(each, each == chosen ? kButtonPressed : kButtonReleased);
}

void install_image_maps() {
  HtmlCommandEntries& entries = html_command_entries();
  entries.editImageMap = edit_image_map;
  entries.imageMapTool = image_map_tool;
  html_view_hooks().createMainView = make_image_map_view;
  shell_hooks().imageMapEditorTakesKey = editor_takes_key;
  ImageMapEditor::setOptionsRunner(run_image_map_options);
  ImageMapEditor::setFocusNotifier(tell_accessibility_tools);
}
