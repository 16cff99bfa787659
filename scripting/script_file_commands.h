// The shell's open, new, import and interpret commands as script classes
// (`open-command`, `new-file-command`, `import-command`,
// `interpret-command`): a script handler answers one from
// `command-request->command`, the chain runs it as the native command, and
// the command asks its script twin which window to make, what to name the
// new document and how to ready it.
//
// Each object is a collector root while it lives (its twin stays valid
// while the chain runs it); its destructor destroys the twin.  The
// defaults of the script methods run the native operations, so a twin
// nobody specialises behaves as the native command.
#pragma once

#include "app/files/import_command.h"
#include "app/files/interpret_command.h"
#include "app/files/open_command.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/module.h"

class ScriptOpenCommand : public OpenCommand {
  DECLARESCRIPTOBJ("open-command")
 public:
  explicit ScriptOpenCommand(CommandContext* context);
  ScriptOpenCommand(const ScriptOpenCommand&) = delete;
  ScriptOpenCommand& operator=(const ScriptOpenCommand&) = delete;
  ~ScriptOpenCommand() override;
  // The answer must be a `kw-document` instance (else a script error).
  DocView* makeDocument(CompiledRules* rules) override;
  // A `text-document` instance's window, else the one the default made,
  // else the native text window.
  DocView* makeTextDocument() override;

  // What the default methods made during the current call.
  DocView*& made() { return made_; }

 private:
  DocView* made_ = nullptr;
};

class ScriptNewCommand : public NewFromRulesCommand {
  DECLARESCRIPTOBJ("new-file-command")
 public:
  explicit ScriptNewCommand(CommandContext* context);
  ScriptNewCommand(const ScriptNewCommand&) = delete;
  ScriptNewCommand& operator=(const ScriptNewCommand&) = delete;
  ~ScriptNewCommand() override;
  DocView* makeDocument(CompiledRules* rules) override;

  DocView*& made() { return made_; }

 private:
  DocView* made_ = nullptr;
};

// The script side shared by the import and interpret classes.
class ScriptImportHooks {
 public:
  // A `kw-document` answer's window, else null (the native window).
  static DocView* windowFrom(ScriptObj& command, CompiledRules* rules);
  // The answer of `make-document-file-name` for the name; null when it
  // is not a string.
  static Cell* fileNameAnswer(ScriptObj& command, const char* name);
  // Sends `init-document` when the window's twin is a `kw-document`.
  static void initWindow(ScriptObj& command, DocView* window);
};

class ScriptImportCommand : public ImportCommand {
  DECLARESCRIPTOBJ("import-command")
 public:
  explicit ScriptImportCommand(CommandContext* context);
  ScriptImportCommand(const ScriptImportCommand&) = delete;
  ScriptImportCommand& operator=(const ScriptImportCommand&) = delete;
  ~ScriptImportCommand() override;
  DocView* makeDocument(CompiledRules* rules) override;
  // The script is told the name; the document keeps the file's name.
  void setDocumentFileName(const char* name) override;
  void initDocument(DocView* window) override;
};

class ScriptInterpretCommand : public InterpretCommand {
  DECLARESCRIPTOBJ("interpret-command")
 public:
  ScriptInterpretCommand(CommandContext* context, DocView* source);
  ScriptInterpretCommand(const ScriptInterpretCommand&) = delete;
  ScriptInterpretCommand& operator=(const ScriptInterpretCommand&) = delete;
  ~ScriptInterpretCommand() override;
  DocView* makeDocument(CompiledRules* rules) override;
  // The script's answer, a string, names the new document.
  void setDocumentFileName(const char* name) override;
  void initDocument(DocView* window) override;
};

// The modules "SLOpen", "SLNew", "SLImport" and "SLInterpret".
extern const ModuleDescriptor open_command_module;
extern const ModuleDescriptor new_file_command_module;
extern const ModuleDescriptor import_command_module;
extern const ModuleDescriptor interpret_command_module;
