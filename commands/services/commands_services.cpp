/*
 * Holds the single set of service tables and hands out references into it, so what is installed
 * through one accessor is what later callers read.
 */
#include "commands/services/commands_services.h"

CommandsServices& commands_services() {
  // Built on the first call, so code that runs during static initialisation in another source file
  // can already use it.
  static CommandsServices services;
  return services;
}

ApplicationHooks& application_hooks() { return commands_services().application; }
WindowHooks& window_hooks() { return commands_services().window; }
HtmlWindowHooks& html_window_hooks() { return commands_services().htmlWindow; }
DispatcherSlots& dispatcher_slots() { return commands_services().dispatcher; }
EditingServices& editing_services() { return commands_services().editing; }
HtmlCommandEntries& html_command_entries() { return commands_services().htmlCommands; }
FontCommandFactories& font_command_factories() { return commands_services().fontCommands; }
LinkServices& link_services() { return commands_services().links; }
FrameEditorServices& frame_editor_services() { return commands_services().frameEditor; }
OutsideProgramServices& outside_program_services() { return commands_services().outsidePrograms; }
