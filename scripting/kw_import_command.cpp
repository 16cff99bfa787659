/*
 * Imports a file into a script document window by sending an import request through the command
 * dispatch. import_kw_document sets up its own context, which turns that one request into a
 * KwImportCommand, and the command supplies the window, given or new, when the import asks for
 * one.
 */
#include "scripting/kw_import_command.h"

#include "app/shell/command_line.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "scripting/kw_doc_view.h"

DocView* KwImportCommand::makeDocument(CompiledRules*) {
  if (KwDocView* given = window_) {
    // The given window is handed out once; a further call makes a new one.
    window_ = nullptr;
    return given;
  }
  auto* window = new KwDocView;
  window->makeMeSelf();
  return window;
}

void KwImportCommand::initDocument(DocView* window) {
  ImportCommand::initDocument(window);
  window->attachToMainFrame();
}

namespace {

// Makes the import command of an import request; nothing else.
class ImportContext : public CommandContext {
 public:
  explicit ImportContext(KwDocView* window) : window_(window) {}
  EditCommand* commandForRequest(CommandRequest& request) override {
    if (request.commandNumber() != cmd::kImport) return nullptr;
    return new KwImportCommand(cmd::kImport, this, window_);
  }

 private:
  KwDocView* window_;
};

}  // namespace

bool import_kw_document(const std::string& path, KwDocView* window) {
  ImportContext context(window);
  std::string absolute = absolute_file_path(path);
  CommandRequest request(cmd::kImport);
  request.setStringArg(absolute.c_str());
  return dispatch_command(&context, request);
}
