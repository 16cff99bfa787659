// DecorationCommand: change-decor and infuse-scriptbuilder hand the whole
// page to an outside procedure that rewrites it, and take the result back
// as one undoable step.
//
// Reading: the page is written to a new file beside it (write_temp_copy),
// the procedure rewrites that file in place, and the file is read back
// as HTML into the command's fragment; the file is deleted on every path.
// change-decor needs a META NAME="NV.DECOR" with a CONTENT on the page.
// A missing META, no file, no procedure or a procedure answering 0 cancel
// silently and leave the page alone.
//
// Doing, undoing and redoing exchange the whole content of the document
// with the fragment.  The first time, the new content's stray table cells
// get their rows and its tables are built as graphical tables.  Then the
// BODY's background picture is loaded and the selection set: for
// change-decor the remembered place when it still exists, else the first
// place in BODY where text may be typed, else the document's start.
#pragma once

#include <cstdint>

#include "commands/core/element_command.h"
#include "document/tree/node_path.h"
#include "platform/qt/win_types.h"

class HtmlView;

// The outside procedures that rewrite an HTML file in place: given the
// main window and the file's path, non-zero after the file was rewritten.
// Null: no such procedure (the command cancels silently).
using PageRewriter = int (*)(win::HWND mainWindow, const char* path);
struct DecorationProcedures {
  PageRewriter changeDecor = nullptr;  // change-decor
  PageRewriter infuse = nullptr;       // infuse-scriptbuilder
};
DecorationProcedures& decoration_procedures();

class DecorationCommand : public ElementCommand {
 public:
  DecorationCommand(int16_t number, HtmlView* view);

  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override { return 2; }
  void swapFragment() override;

 private:
  bool hasDecoration();
  void readRewrittenFile(const char* path);
  void buildTables();
  void placeSelection();

  HtmlView* html_;
  NodeAddress address_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  bool hideHead_ = false;
  bool firstRun_ = true;
};
