// KwImportCommand: the general editor layer's import into a script
// document window.  It reads and parses the file as the general layer's
// import does (the document type names the rules), and its window is a
// KwDocView bound to a plain `kw-document` twin.
#pragma once

#include <cstdint>
#include <string>

#include "app/files/import_command.h"

class KwDocView;

class KwImportCommand : public ImportCommand {
 public:
  // With a window, the import fills that window (once) instead of a new one.
  KwImportCommand(int16_t number, CommandContext* context, KwDocView* window = nullptr)
      : ImportCommand(number, context), window_(window) {}
  DocView* makeDocument(CompiledRules* rules) override;
  // The general import's readying, then the window's own joining of the
  // main frame (its script may give it a menu bar there).
  void initDocument(DocView* window) override;

 private:
  KwDocView* window_;
};

// Imports the file through the command machinery (a failure is reported
// there) into a new script document window, or into the given one, made
// by a script with its own twin (a failed import destroys it); true when
// the window opened.
bool import_kw_document(const std::string& path, KwDocView* window = nullptr);
