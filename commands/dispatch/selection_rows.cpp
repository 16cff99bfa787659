/*
 * Maps a request number to a new caret, selection or display command in two stages. The first
 * switch makes the commands that are content with a RulesCheckedView. Only a number it does not
 * know leads to the cast to DocView and on to window_row, whose commands take the document window
 * itself. Null from either stage means that no command was made.
 */
#include "commands/dispatch/selection_rows.h"

#include "commands/caret/caret_paging_command.h"
#include "commands/window/close_file_command.h"
#include "commands/window/display_toggle_commands.h"
#include "commands/caret/select_all_command.h"
#include "commands/caret/select_element_command.h"
#include "commands/caret/set_selection_command.h"
#include "commands/window/window_commands.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

namespace {

// The rows that need the document window itself (its views and flags).
EditCommand* window_row(int16_t number, DocView* window) {
  // The paging class decides by itself which numbers it takes, and it is asked first, so a number
  // it handles never reaches the switch below.
  if (CaretPagingCommand::handles(number)) return new CaretPagingCommand(number, window);
  switch (number) {
    case cmd::kShowEntitiesExpanded:
      return new EntityDisplayCommand(number, window);
    case cmd::kFormatTags:
      return new FormatTagsCommand(number, window);
    case cmd::kGoToSelection:
      return new GoToSelectionCommand(number, window);
    case cmd::kPageDown:
      return new PageDownCommand(number, window);
    case cmd::kPageUp:
      return new PageUpCommand(number, window);
    case cmd::kShowInvisibles:
      return new InvisiblesCommand(number, window);
    case cmd::kShowTags:
      return new ShowTagsCommand(number, window);
    default:
      return nullptr;
  }
}

}  // namespace

// The window goes unchecked into the commands of this switch; a row belongs here only if its
// command can be built from a RulesCheckedView.
EditCommand* selection_command_for_request(CommandRequest& request, RulesCheckedView* window) {
  int16_t number = request.commandNumber();
  switch (number) {
    case cmd::kBringToFront:
      return new BringToFrontCommand(number, window);
    case cmd::kCloseFile:
      return new CloseFileCommand(number, window);
    case cmd::kContextWindowLines:
      return new ContextLinesCommand(number, window);
    case cmd::kNextFile:
      return new NextFileCommand(number, window);
    case cmd::kSelectAll:
      return new SelectAllCommand(number, window);
    case cmd::kSelectElement:
      return new SelectElementCommand(number, window);
    case cmd::kSetSelection:
      return new SetSelectionCommand(number, window);
    case cmd::kShowContextWindow:
      return new ContextWindowCommand(number, window);
    case cmd::kShowStructureWindow:
      return new StructureWindowCommand(number, window);
    default:
      break;
  }
  // The cast gives null for a null window as well as for a view of another class, and both then
  // answer null.
  auto* docView = dynamic_cast<DocView*>(window);
  return docView ? window_row(number, docView) : nullptr;
}
