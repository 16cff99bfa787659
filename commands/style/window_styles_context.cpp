/*
 * Turns the style primitives' commands into requests to the window, and keeps the flag that marks
 * a load in progress.
 */
#include "commands/style/window_styles_context.h"

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

namespace {

bool loading = false;

}  // namespace

DisplayOptions* WindowStylesContext::displayOptions() { return view_.displayOptions(); }

bool WindowStylesContext::issue(int command, ArgCursor& arguments) {
  // Other commands are not dispatched and count as unhandled.
  if (command != cmd::kGlobalProperties && command != cmd::kSetProperties) return false;
  CommandRequest request(static_cast<int16_t>(command), &arguments);
  return dispatch_command(&view_, request);
}

bool styles_file_loading() { return loading; }

// The earlier flag value is saved, so a nested scope ends without clearing the outer one's.
StylesFileLoading::StylesFileLoading(DocView& view) : context_(view), scope_(&context_), saved_(loading) {
  loading = true;
}

StylesFileLoading::~StylesFileLoading() { loading = saved_; }
