#include "app/files/import_command.h"

#include "app/files/doc_conversion.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/files/doc_conversion.h"
#include "app/files/import_builder.h"
#include "app/shell/document_windows.h"
#include "app/shell/shell_hooks.h"
#include "app/files/recent_files.h"
#include "app/settings/shared_display_options.h"
#include "app/files/unknown_markup_dialogs.h"
#include "commands/core/application_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/build/rules_load_failure.h"
#include "document/command/macro_text.h"
#include "document/command/null_context.h"
#include "document/rules/rules_checker.h"
#include "gui/builder/attribute_inspector.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/dialogs/rules_file_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/path_utils.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/sgml_messages.h"
#include "styles/display_options.h"
#include "views/window/view_window.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

class NoDoctypeRulesFailure : public AppFail {
 public:
  NoDoctypeRulesFailure() : AppFail(Application) { markStatic(); }
  const char* actionText() override { return "import the file"; }
  const char* causeText() override { return "no rules file was specified in the DOCTYPE declaration"; }
  const char* adviceText() override { return ""; }
};

// A file that is not text (a picture, a program) is refused before the
// parse, which would read its bytes as one paragraph of control characters.
// A page in UTF-16 behind its byte order mark is text the import converts.
bool is_not_text(const char* path) {
  if (sniff_markup_file(path) != 0) return false;
  unsigned char mark[2] = {0, 0};
  if (std::FILE* file = std::fopen(path, "rb")) {
    if (std::fread(mark, 1, 2, file) != 2) mark[0] = 0;
    std::fclose(file);
  }
  bool wide = (mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF);
  return !wide;
}

void refuse_not_text_page(const std::string& path) {
  std::string line = path + " is not a text page.";
  const char* lines[] = {line.c_str(), nullptr};
  alert_error(lines);
  raise_failure(&cancel_failure());
}

// Parser error numbers the command treats on its own.
constexpr int kNoRulesForImport = 4;
constexpr int kMissingDoctype = sgml_err::kBadDoctype;  // 11

// ---- the application's side, each safe without an application ----

// The command's texts are progress texts, like the parser's percentages:
// they take the status line's left field, so clearing them leaves the
// window's rules-checking state in the right field.
void progress_text(const char* text) {
  if (GeneralApplication* application = the_application()) application->showProgressText(text);
}

void busy(bool on) {
  if (GeneralApplication* application = the_application()) application->showBusy(on);
}

DocView* window_showing(const char* path) {
  GeneralApplication* application = the_application();
  if (!application || !path) return nullptr;
  return dynamic_cast<DocView*>(application->findDocumentByPath(path));
}

DialogBase* show_registry_dialog(int number) {
  if (batch_mode()) return nullptr;
  return dialog_registry().showDialog(number, true);
}

void show_rules_file_dialog(const char* message) {
  if (auto* dialog = dynamic_cast<RulesFileDialog*>(show_registry_dialog(dlg::kRulesFile)))
    dialog->setMessage(message);
}

// Where a converted document's page is first proposed to be saved: the
// original's folder and name, with the page's extension in place of its
// own.  The converted file itself lies in the image folder, where nobody
// looks for a page.
std::string page_name_beside(const std::string& original) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(original, error);
  if (error) path = original;
  path.replace_extension(".htm");
  return path.string();
}

// The question about a missing converter is asked once per run.
bool& converter_warning_dismissed() {
  static bool dismissed = false;
  return dismissed;
}

}  // namespace

void suspend_inspector() {
  if (application_hooks().suspendInspectorUpdates) return app_suspend_inspector_updates();
  AttributeInspector::suspendUpdates();
}

void resume_inspector() {
  if (application_hooks().resumeInspectorUpdates) return app_resume_inspector_updates();
  AttributeInspector::resumeUpdates(true);
}

AppFail& no_doctype_rules_failure() {
  static NoDoctypeRulesFailure failure;
  return failure;
}

void activate_document_window(DocView* window) {
  if (!window) return;
  CommandRequest request(cmd::kNextFile, static_cast<void*>(window));
  if (NullContext* dispatcher = application_dispatcher_context())
    if (dispatch_command(dispatcher, request)) return;
  // Without a next-file command the window is made active directly.
  if (GeneralApplication* application = the_application()) application->setActiveDocument(window);
  window->showFrame(true);
}

// ---- ImportCommand ----

ImportCommand::ImportCommand(int16_t number, CommandContext* context) : EditCommand(number, context) {}

ImportCommand::~ImportCommand() {
  // A reference no window took is closed here.
  if (!dmsDocument_) return;
  odma_close_document(dmsDocument_);
  delete dmsDocument_;
}

void ImportCommand::readArguments(CommandRequest& request) {
  scripted_ = request.fromScript() || request.hasArgCursor();
  const char* path = nullptr;
  std::string chosen;
  if (ArgCursor* cursor = request.argCursor()) {
    path = cursor->getString();
    if (failure_pending()) return;
    holdRedraw_ = cursor->getBool();
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
  } else if (request.hasArgument()) {
    holdRedraw_ = false;
    if (request.argType() == arg_kind::kString) {
      path = request.stringArg();
    } else if (request.argType() == arg_kind::kPointer) {
      // The Import chooser (the Rules File dialog's "Import"): its last
      // file again.  Any other pointer is a document-management document,
      // taken over (the request no longer holds it) and read from its
      // local copy.
      void* pointer = request.argPointer();
      if (pointer && pointer == dialog_registry().dialogAt(dlg::kImport)) {
        chosen = static_cast<FileChooserDialog*>(pointer)->fullPath();
        if (!chosen.empty()) path = chosen.c_str();
      } else if (pointer) {
        dmsDocument_ = static_cast<DmsDocument*>(pointer);
        request.setPointerArg(nullptr);
        path = dmsDocument_->localFile();
      }
    }
  } else {
    show_registry_dialog(dlg::kImport);
  }
  if (!path || !*path) return raise_failure(&cancel_failure());
  setFileName(path);
}

std::string ImportCommand::makeMacroString() {
  // Appended piece by piece: GCC 12's Release build misreads the chained
  // operator+ as overlapping copies.
  std::string argument = "\"";
  argument.append(escape_macro_string(getFileName()));
  argument.append("\" #f");
  return format_command_call(commandName(), argument.c_str(), false);
}

DocView* ImportCommand::makeDocument(CompiledRules*) { return new DocView(); }

void ImportCommand::setDocumentFileName(const char* name) {
  if (name) documentFileName_ = name;
}

const char* ImportCommand::progressText() { return "Importing..."; }

const char* ImportCommand::getDocumentFileName() const {
  return documentFileName_.empty() ? getFileName() : documentFileName_.c_str();
}

void ImportCommand::setFileName(const char* path) {
  if (path) fileName_ = path;
}

void ImportCommand::parseFailedFor(Document* document) {
  parseError_ = DocumentBuilder::lastError();
  // No rules were found for the document type (the search has said so):
  // the parse ends without a document type, which the import reports.
  // A failure of its own (a page that cannot be read) is reported as it is.
  if (parseError_ == 0 && !document->rules() && current_failure() == &cancel_failure())
    set_pending_failure(nullptr);
}

Document* ImportCommand::readDocument() {
  auto* document = new Document();
  raise_if_null(document);
  catch_frame(
      [&] {
        if (is_not_text(fileName_.c_str())) return refuse_not_text_page(fileName_);
        FileStream stream(fileName_.c_str(), ObjectStream::ReadBinary);
        reraise_held_failure();
        parse(document, stream);
      },
      [&] {
        delete document;
        document = nullptr;
      });
  return document;
}

bool ImportCommand::parse(Document* document, ObjectStream& stream) {
  bool ok = false;
  parseError_ = 0;
  catch_frame(
      [&] {
        DocumentTarget target(*document);
        ImportBuilder builder;
        ok = builder.parseStream(target, stream);
      },
      [&] { parseFailedFor(document); });
  return ok;
}

void ImportCommand::initDocument(DocView* window) {
  // The window readies the new document: a plain window applies its hide
  // settings, an HTML window prepares the page.
  window->prepareDocument();
  window->displayOptionsChanged();
  if (commandNumber() != cmd::kInterpret) add_recent_file(window->filePath(), window);
}

void ImportCommand::parseFailed(int) { showParseError(); }

void ImportCommand::showParseError() {
  DocView* window = window_showing(getFileName());
  if (window) {
    activate_document_window(window);
  } else {
    CommandRequest request(cmd::kOpen);
    request.setStringArg(getFileName());
    NullContext* dispatcher = application_dispatcher_context();
    if (!dispatcher || !dispatch_command(dispatcher, request)) {
      progress_text("");
      busy(false);
      return raise_failure(&cancel_failure());
    }
    window = window_showing(getFileName());
  }
  if (!window || window != dynamic_cast<DocView*>(active_document())) return;
  // The error's offset counts the characters the document holds: line
  // feeds of CR LF pairs are not among them (the builder takes them off).
  DocLocation at(window->document()->root(), static_cast<uint32_t>(DocumentBuilder::lastErrorOffset()),
                 static_cast<uint32_t>(DocumentBuilder::lastErrorOffset()));
  window->setSelection(at);
  window->redisplay();
}

void ImportCommand::nameDocument(DocView* window) {
  window->setFileAndTitle(getDocumentFileName(), takeDmsDocument());
  // The views show the name the window now has.
  std::string path = window->filePath();
  window->setFileName(path.c_str());
}

void ImportCommand::reportBatchFailure() const {
  if (!batch_mode()) return;
  std::fprintf(stderr, "Could not import %s\n", fileName_.c_str());
  if (parseError_ != 0) {
    const char* text = sgmlErrorText(parseError_);
    std::fprintf(stderr, "SGML error %d at offset %ld: %s\n", parseError_, DocumentBuilder::lastErrorOffset(),
                 text ? text : "");
  }
  note_batch_error();
}

void ImportCommand::cleanUpFailure(DocView*& window, Document*& document, bool added) {
  if (window) {
    if (added)
      if (GeneralApplication* application = the_application()) application->removeDocument(window);
    destroy_document_window(window);  // the window owns the document
    document = nullptr;
  }
  delete document;
  window = nullptr;
  document = nullptr;
}

void ImportCommand::run() {
  progress_text(progressText());
  busy(true);
  suspend_inspector();
  parseError_ = 0;
  Document* document = nullptr;
  DocView* window = nullptr;
  bool added = false;
  bool parserStopped = false;
  catch_frame(
      [&] {
        document = readDocument();
        CompiledRules* rules = document->rules();
        // A failure that stopped the rules loading was reported where it
        // happened; the document type was not what was missing.
        if (!rules && last_rules_load_failure()) return raise_failure(&cancel_failure());
        if (!rules) return raise_failure(&no_doctype_rules_failure());
        DisplayOptions* options = shared_display_options(*rules);
        window = makeDocument(rules);
        if (!window) return raise_failure(&out_of_memory_failure());
        setDocumentFileName(getFileName());
        window->setDocument(document);
        window->setDisplayOptions(options);
        if (holdRedraw_) window->holdRedraw();
        if (options && !options->rulesMatch(rules->identifier())) {
          convert_display_options(*options, *rules);
          window->addChanges(1);
        }
        nameDocument(window);
        // The set-up's changes (every node's format value, its affixes, the
        // hidden comments) are gathered: the views are told nothing, and the
        // page is laid out once, afresh from its new formats, when
        // formatting resumes.
        window->suspendFormatting();
        attach_document_frame(window);
        progress_text("Applying Display Options...");
        window->rebuildFormatValues();
        progress_text("");
        initDocument(window);
        window->resumeFormatting(true);
        // A page opens at its top, whatever lies before the caret at the
        // start of its body (a long head, a style sheet): typing there
        // brings the caret into view.
        if (ViewWindow* main = window->mainView()) main->scrollToStart(true);
        if (GeneralApplication* application = the_application()) application->addDocument(window);
        added = true;

        progress_text("Turning Rules Checking On...");
        RulesChecker& checker = document->rulesChecker();
        if (checker.checking()) checker.toggle();
        window->showRulesCheckingOff(0);
        checker.setSelection(document->root(), 0, 0);
        if (DocNode* offending = validate_document(checker, true)) {
          window->beginUpdate();
          DocLocation at(offending);
          at.selectNode();
          window->setSelection(at);
          window->endUpdate(true);
        } else if (!app_settings().rules_checking_always_off) {
          checker.toggle();
          window->showRulesCheckingOn(0);
        }
        window->setMenuNeedsSetup(true);
        window->showFrame(true);
        window->redisplay();
        set_import_rules_file_name(nullptr);
      },
      [&] {
        progress_text("");
        resume_inspector();
        cleanUpFailure(window, document, added);
        reportBatchFailure();
        if (parseError_ == 0) {
          busy(false);
          return;  // the machinery reports the failure
        }
        parserStopped = true;
        set_pending_failure(nullptr);
        if (parseError_ == kNoRulesForImport && !import_rules_file_name().empty())
          show_rules_file_dialog("Import error.");
        else if (parseError_ == kMissingDoctype)
          show_rules_file_dialog("Document type declaration is missing.");
      });
  if (parserStopped) {
    // An out-of-memory parse ends quietly; any other opens the text where
    // the parser stopped.  Neither is a done import.
    if (parseError_ != DocumentBuilder::kOutOfMemoryError) catch_frame([&] { parseFailed(parseError_); });
    progress_text("");
    busy(false);
    return raise_failure(&cancel_failure());
  }
  if (failure_pending()) return;
  EditCommand::doIt();
  resume_inspector();
  progress_text("");
  busy(false);
}

// ---- HtmlImportCommand ----

HtmlImportCommand::~HtmlImportCommand() = default;

DocView* HtmlImportCommand::makeDocument(CompiledRules*) {
  setHoldRedraw(false);
  return new HtmlView();
}

bool HtmlImportCommand::parse(Document* document, ObjectStream& stream) {
  bool ok = false;
  catch_frame(
      [&] {
        DocumentTarget target(*document);
        HtmlLoader loader(&import_loader_application());
        ok = loader.parseStream(target, stream);
      },
      [&] { parseFailedFor(document); });
  return ok;
}

void HtmlImportCommand::initDocument(DocView* window) {
  window->prepareDocument();
  window->setHasOwnFile(commandNumber() != cmd::kOpenTemplate && !converted_);
  // Tags the loader inferred (omitted end tags, the HTML, HEAD and BODY a
  // page leaves out) are how the page reads, not an edit: only a page
  // converted from another format opens changed.
  if (converted_) window->addChanges(1);
  if (converted_) ::unlink(window->filePath());
  if (commandNumber() == cmd::kOpenTemplate) {
    window->setFileName(DocView::nextUntitledName());
    return;
  }
  if (converted_) {
    std::string title = file_name_part(sourceFileName_.c_str());
    title.append(" [converted]");
    window->setWindowTitle(title.c_str());
    window->setSaveProposal(page_name_beside(sourceFileName_));
    return;
  }
  add_recent_file(window->filePath(), window);
  window->lockFile();
}

void HtmlImportCommand::setFileName(const char* path) {
  if (!path) return;
  if (commandNumber() != cmd::kOpenTemplate) {
    if (DocView* open = window_showing(path)) {
      activate_document_window(open);
      if (!scripted()) {
        std::string title = open->title() ? open->title() : open->filePath();
        const char* lines[] = {"The document", title.c_str(), "is already open.", nullptr};
        alert_info(lines);
      }
      return raise_failure(&cancel_failure());
    }
  }
  std::string chosen = path;
  int kind = sniff_markup_file(path);
  // Without a converter a file that is not text cannot be opened at all:
  // say so, rather than offer to go on without conversion.
  const SettingText& converter = app_settings().keyview_path;
  if (kind == 0 && (!converter || converter->empty()) && is_not_text(path)) return refuse_not_text_page(path);
  if (commandNumber() != cmd::kOpenTemplate && kind != 2 && ::access(path, R_OK) == 0) {
    offerConversion(chosen);
    if (failure_pending()) return;
  }
  ImportCommand::setFileName(chosen.c_str());
}

void HtmlImportCommand::offerConversion(std::string& path) {
  // Conversion of foreign formats runs through the converter named by
  // `keyview_path`; without one the user may go on without conversion.
  const SettingText& keyview = app_settings().keyview_path;
  if (keyview && !keyview->empty()) {
    std::string result;
    win::HWND owner = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
    if (!run_conversion_job(path.c_str(), result, keyview->c_str(), owner)) return raise_failure(&cancel_failure());
    if (result == path) return;
    converted_ = true;
    sourceFileName_ = path;
    path = result;
    return;
  }
  if (converter_warning_dismissed()) return;
  const char* lines[] = {"The keyview path variable is unset.", "No file conversions will be possible.", nullptr};
  if (alert_want_to_cancel(lines, "Continue, with no conversion", "Cancel")) return raise_failure(&cancel_failure());
  converter_warning_dismissed() = true;
}

void HtmlImportCommand::nameDocument(DocView* window) {
  window->setFileAndTitle(getDocumentFileName(), takeDmsDocument());
  std::string path = window->filePath();
  window->setFileName(path.c_str());
}

// ---- the product's factory ----

EditCommand* make_import_command(CommandRequest& request, CommandContext* context) {
  int16_t number = request.commandNumber();
  if (number != cmd::kImport && number != cmd::kOpenTemplate) return nullptr;
  return new HtmlImportCommand(number, context);
}
