// The command layer's services: every table through which the commands
// reach the shell and the windows above them, grouped by subject, each
// entry null until the program's installer (app/program/program_installer.h) fills
// it.  Each subject keeps its accessor beside its type
// (application_hooks(), window_hooks(), html_window_hooks(),
// dispatcher_slots(), editing_services(), html_command_entries(),
// font_command_factories(), frame_editor_services(),
// outside_program_services()).
#pragma once

#include "commands/core/application_hooks.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/core/editing_services.h"
#include "commands/html/frame_editor_services.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/outside_program_services.h"
#include "commands/html/html_request_rewriting.h"
#include "commands/html/html_window_hooks.h"
#include "commands/html/link_commands.h"
#include "commands/core/window_hooks.h"

struct CommandsServices {
  // The application's documents, windows and inspectors.
  ApplicationHooks application;
  // What a window shows (comments, ignored sections) and its redisplay.
  WindowHooks window;
  // The HTML window's parts the editing commands ask about.
  HtmlWindowHooks htmlWindow;
  // The factories of the document window's dispatcher that other parts
  // make (save, export, validate, marks, interpret, typing).
  DispatcherSlots dispatcher;
  // The clipboard, the parser of pasted text and the find walker.
  EditingServices editing;
  // The HTML window's commands of later parts (offers, controls, applets,
  // image maps, preview, the accessibility check ...) and the attribute
  // and font commands the HTML formatting requests hand their decisions to.
  HtmlCommandEntries htmlCommands;
  FontCommandFactories fontCommands;
  // The pending link start's toolbar button and the documents' order.
  LinkServices links;
  // The Frame Editor's model, which edit-frames fills and reads back.
  FrameEditorServices frameEditor;
  // Following links: programs, choosers, the browser and its question.
  OutsideProgramServices outsidePrograms;
};

CommandsServices& commands_services();
