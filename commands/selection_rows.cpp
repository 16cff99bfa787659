/*
 * Turns a request's number into a new command for selections, windows or display settings. Numbers
 * whose commands accept a RulesCheckedView are tried first; the rest need a DocView, so the window
 * is cast and handed to a second table. Nothing is executed here, the caller receives the object
 * or null.
 */
#include "commands/selection_rows.h"

#include "commands/caret_paging_command.h"
#include "commands/close_file_command.h"
#include "commands/display_toggle_commands.h"
#include "commands/select_all_command.h"
#include "commands/select_element_command.h"
#include "commands/set_selection_command.h"
#include "commands/window_commands.h"
#include "document/command_request.h"
#include "views/doc_view.h"

namespace {

// Numbers of the rows (see h/command_names.cpp).
enum Row : int16_t {
  // The switches compare these values directly with the number in the request, so each must equal
  // its command's number.
  kBringToFront = 11,
  kCloseFile = 34,
  kContextWindowLines = 113,
  kShowEntitiesExpanded = 114,
  kFormatTags = 147,
  kGoToSelection = 151,
  kNextFile = 295,
  kPageDown = 301,
  kPageUp = 303,
  kSelectAll = 349,
  kSelectElement = 350,
  kSetSelection = 372,
  kShowContextWindow = 389,
  kShowInvisibles = 399,
  kShowStructureWindow = 403,
  kShowTags = 406,
};

// The rows that need the document window itself (its views and flags).
EditCommand* window_row(int16_t number, DocView* window) {
  // Asked before the switch, so a number that handles() claims never reaches the cases below.
  if (CaretPagingCommand::handles(number)) return new CaretPagingCommand(number, window);
  switch (number) {
    case kShowEntitiesExpanded:
      return new EntityDisplayCommand(number, window);
    case kFormatTags:
      return new FormatTagsCommand(number, window);
    case kGoToSelection:
      return new GoToSelectionCommand(number, window);
    case kPageDown:
      return new PageDownCommand(number, window);
    case kPageUp:
      return new PageUpCommand(number, window);
    case kShowInvisibles:
      return new InvisiblesCommand(number, window);
    case kShowTags:
      return new ShowTagsCommand(number, window);
    default:
      return nullptr;
  }
}

}  // namespace

EditCommand* selection_command_for_request(CommandRequest& request, RulesCheckedView* window) {
  int16_t number = request.commandNumber();
  switch (number) {
    case kBringToFront:
      return new BringToFrontCommand(number, window);
    case kCloseFile:
      return new CloseFileCommand(number, window);
    case kContextWindowLines:
      return new ContextLinesCommand(number, window);
    case kNextFile:
      return new NextFileCommand(number, window);
    case kSelectAll:
      return new SelectAllCommand(number, window);
    case kSelectElement:
      return new SelectElementCommand(number, window);
    case kSetSelection:
      return new SetSelectionCommand(number, window);
    case kShowContextWindow:
      return new ContextWindowCommand(number, window);
    case kShowStructureWindow:
      return new StructureWindowCommand(number, window);
    // Leaves the switch instead of answering null, because the number may still belong to the
    // second table.
    default:
      break;
  }
  // For example, 406 matches no case above and goes to window_row, which makes a ShowTagsCommand;
  // in a window that is not a DocView the cast gives null and so does the function.
  auto* docView = dynamic_cast<DocView*>(window);
  return docView ? window_row(number, docView) : nullptr;
}
