/*
 * Builds document windows for the open and new commands and hands them to the application.
 * readArguments settles on a path or leaves a failure pending; doIt then does the work inside a
 * catch frame and runs the base command's step once that has succeeded. Locals declared outside
 * the frame record how far the work got, so the code after it can delete a half-made window or
 * document before raising the failure again. Display options live in a map keyed by window and
 * must be forgotten when the window is deleted.
 */
#include "app/files/open_command.h"

#include <map>
#include <utility>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/shell/document_windows.h"
#include "app/shell/general_application.h"
#include "app/files/interpret_command.h"
#include "app/files/saved_document_file.h"
#include "commands/core/application_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/editing/document_object.h"
#include "document/command/macro_text.h"
#include "document/command/null_context.h"
#include "document/editing/rules_checked_view.h"
#include "document/build/rules_converter.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/rc_readers.h"
#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_identifier.h"
#include "sgml/rules_registry.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/display_options_header.h"
#include "styles/format_value_factory.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_source_doc_view.h"
#include "views/html/html_view.h"
#include "views/docwindow/text_doc_view.h"

namespace {


// The window's address is just a key and is not followed here, so an entry can still be erased
// after its window has been deleted, as discard_window does.
std::map<const DocumentObject*, std::unique_ptr<DisplayOptions>>& kept_options() {
  static std::map<const DocumentObject*, std::unique_ptr<DisplayOptions>> kept;
  return kept;
}

void status(const char* text) {
  if (GeneralApplication* application = the_application()) application->showStatusText(text);
}

void busy(bool on) {
  if (GeneralApplication* application = the_application()) application->showBusy(on);
}

// The path of a string, script or chooser argument; null for none.  A
// chooser (the Open dialog passes itself) gives its folder and name joined.
const char* path_argument(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    const char* path = cursor->getString();
    if (failure_pending()) return nullptr;
    // finish() may fail as well, so the path counts only if nothing is pending after it.
    cursor->finish();
    return failure_pending() ? nullptr : path;
  }
  switch (request.argType()) {
    case arg_kind::kString: return request.stringArg();
    case arg_kind::kObject:
      // The argument arrives as an untyped pointer and has to become a ScriptObj before
      // dynamic_cast can test it; an object of another class gives null.
      if (auto* chooser = dynamic_cast<FileChooserDialog*>(static_cast<ScriptObj*>(request.argPointer())))
        return chooser->fullPath();
      return nullptr;
    default: return nullptr;
  }
}

// Takes a listed window out of the application and deletes it with the
// options kept for it.
void discard_window(DocView* window) {
  // A failure can strike before addDocument, so the window may not be listed. It leaves the list
  // while it still exists, and its options go last because it points at them without owning them.
  if (GeneralApplication* application = the_application()) {
    if (application->documents().indexOf(window) != DocumentList::kNotFound) application->removeDocument(window);
  }
  destroy_document_window(window);
  forget_window_display_options(window);
}

}  // namespace

RulesCheckedView* next_listed_document(RulesCheckedView* after) {
  GeneralApplication* application = the_application();
  if (!application) return nullptr;
  DocumentObject* next = application->documents().nextListed(after);
  // nextListed coming back to the window it started from means there is no other. A neighbour that
  // is not a RulesCheckedView also gives null.
  return next == after ? nullptr : dynamic_cast<RulesCheckedView*>(next);
}

FileCommandHooks& file_command_hooks() {
  static FileCommandHooks hooks;
  return hooks;
}

void keep_window_display_options(const DocumentObject* window, std::unique_ptr<DisplayOptions> options) {
  kept_options()[window] = std::move(options);
}

void forget_window_display_options(const DocumentObject* window) { kept_options().erase(window); }

// ---- open ----

OpenCommand::OpenCommand(int16_t number, CommandContext* context) : EditCommand(number, context) {}

OpenCommand::~OpenCommand() {
  // open() clears the pointer once the window has taken the object, so one still set here belongs
  // to a command that did not get that far.
  if (dmsDocument_) {
    odma_close_document(dmsDocument_);
    delete dmsDocument_;
  }
}

void OpenCommand::readArguments(CommandRequest& request) {
  const char* path = nullptr;
  if (!request.argCursor() && request.argType() == arg_kind::kPointer) {
    // A document-management document, the command's from here on: its
    // local copy is the file.
    dmsDocument_ = static_cast<DmsDocument*>(request.argPointer());
    // The request gives up the pointer because the command's destructor now disposes of the object
    // unless a window takes it over.
    request.clearArg();
    path = dmsDocument_ ? dmsDocument_->localFile() : nullptr;
    if (!path || !*path) return raise_failure(&cancel_failure());
  } else {
    path = path_argument(request);
  }
  if (failure_pending()) return;
  if (!path) {
    // No argument: the Open dialog issues the request again with a path.
    if (!request.hasArgument() && !request.argCursor() && file_command_hooks().showDialog)
      file_command_hooks().showDialog(dlg::kOpen);
    // Reached with or without the dialog: an argument that was given but yields no path is
    // cancelled without showing one.
    raise_failure(&cancel_failure());
    return;
  }
  fileName_ = path;
  GeneralApplication* application = the_application();
  DocumentObject* open = application ? application->findDocumentByPath(fileName_.c_str()) : nullptr;
  if (!open) return;
  if (NullContext* dispatcher = application_dispatcher_context()) {
    CommandRequest activate(cmd::kNextFile, static_cast<void*>(open));
    dispatch_command(dispatcher, activate);
  }
  const char* title = open->title();
  if (!title || !*title) title = fileName_.c_str();
  const char* lines[] = {"The document", title, "is already open.", nullptr};
  alert_info(lines);
  raise_failure(&cancel_failure());
}

std::string OpenCommand::makeMacroString() { return format_command_call(commandName(), fileName_.c_str(), true); }

DocView* OpenCommand::makeDocument(CompiledRules*) { return new DocView(); }

DocView* OpenCommand::makeTextDocument() { return new TextDocView(new Document(), nullptr); }

DocView* HtmlOpenCommand::makeTextDocument() { return new HtmlSourceDocView(new Document(), nullptr); }

void OpenCommand::doIt() {
  open();
  // open() reports through the pending failure, with its own cleanup already done, so the base
  // step is skipped after one.
  if (failure_pending()) return;
  EditCommand::doIt();
}

void OpenCommand::open() {
  status("Opening...");
  busy(true);
  std::unique_ptr<FileStream> stream;
  RulesIdentifier stored;
  DisplayOptionsHeader header;
  // One owner at a time: document is set until the window takes it over and is then cleared, so
  // the cleanup at the end deletes one or the other, not both.
  Document* document = nullptr;
  DocView* window = nullptr;
  AppFail* kept = nullptr;
  const char* path = fileName_.c_str();
  catch_frame(
      [&] {
        CompiledRules* rules = nullptr;
        bool converted = false;
        if (sniff_markup_file(path) != 0) {
          // Plain text, markup or a file that cannot be read: a text
          // window, which fails here with the stream's own file error.
          stream = std::make_unique<FileStream>(path, ObjectStream::ReadText);
          reraise_held_failure();
          window = makeTextDocument();
          raise_if_null(window);
          drop_document_dialogs();
        } else {
          stream.reset(open_versioned_file(path, kSavedDocumentType, kSavedDocumentRelease, kSavedDocumentVersion,
                                           kSavedDocumentVersion, kSavedDocumentMachine, true));
          raise_if_null(stream.get());
          // The prefix holds the rules identifier and then the display options header. Both are
          // kept: the identifier picks the rules below, and the header is compared with the
          // current options once they are open.
          read_saved_document_prefix(*stream, stored, header);
          rules = rules_registry().rulesForIdentifier(stored, false);
          raise_if_null(rules);
          // The registry can hand back rules whose identifier differs from the stored one. Content
          // is read directly only when they are equal; otherwise it was written for different
          // rules and needs converting.
          if (rules->identifier().equals(stored)) {
            document = Document::withRules(rules);
            raise_if_null(document);
            document->setAuxObject(new FormatValueFactory);
            document->read(*stream);
          } else {
            const char* lines[] = {"The rules file has been changed.", " ",
                                   "Do you want to convert the document to the new rules?", nullptr};
            if (alert_want_to_cancel(lines, "Convert to new rules", "Cancel")) raise_failure(&cancel_failure());
            status("Converting...");
            document = Document::withRules(rules);
            raise_if_null(document);
            document->setAuxObject(new FormatValueFactory);
            document->readStoredRules(*stream);
            RulesConverter(*document).run();
            drop_document_dialogs();
            converted = true;
          }
          window = makeDocument(rules);
          raise_if_null(window);
          window->setDocument(document);
          document = nullptr;  // the window's now
        }
        // The window's own stored state; a file is one document and ends
        // with it.
        if (rules)
          window->read(*stream);
        else
          read_plain_text(*stream, *window);
        check_saved_document_end(*stream);
        if (converted) window->incrementChanges();
        // True unless saved options are found to match, so a text window that has options gets its
        // formats rebuilt below.
        bool optionsChanged = true;
        if (rules) {
          std::unique_ptr<DisplayOptions> options = open_display_options(*rules);
          raise_if_null(options.get());
          if (!options->rulesMatch(rules->identifier())) {
            status("Converting Display Options...");
            convert_display_options(*options, *rules);
            window->incrementChanges();
          }
          // The raw pointer is passed on first; after the move options would be empty and get()
          // null.
          window->setDisplayOptions(options.get());
          keep_window_display_options(window, std::move(options));
          // A mismatch with the header stored in the file means the options differ from those the
          // document was saved with; that counts as a change and forces the rebuild below.
          optionsChanged = !window->displayOptions()->headerMatches(header);
          if (optionsChanged) window->incrementChanges();
        }
        window->setFileAndTitle(path, dmsDocument_);
        // The window has the document-management object from here on; clearing the pointer keeps
        // the destructor from closing it under the window.
        dmsDocument_ = nullptr;
        attach_document_frame(window);
        window->setHasOwnFile(!converted);
        window->lockFile();
        // The setting defaults to true, so by default a window with options is rebuilt at each
        // open. With it off, matching options and a current placement skip the rebuild.
        if (window->displayOptions() &&
            (optionsChanged || window->placementStale() || getrc_bool("size_text_to_window", true))) {
          status("Applying Changed Display Options...");
          window->suspendAndRebuildFormats();
        }
        status("");
        if (GeneralApplication* application = the_application()) application->addDocument(window);
        if (file_command_hooks().noteRecentFile) file_command_hooks().noteRecentFile(window, commandNumber());
        window->showFrame(true);
        window->redisplay();
      },
      [&] {
        status("");
        // Detaching leaves nothing pending while the cleanup below runs; the same failure is
        // raised again as the last step.
        kept = detach_pending_failure();
      });
  stream.reset();
  busy(false);
  if (!kept) {
    window_ = window;
    return;
  }
  if (window)
    discard_window(window);
  else
    delete document;
  raise_failure(kept);
}

// ---- new ----

NewFromRulesCommand::NewFromRulesCommand(int16_t number, CommandContext* context) : EditCommand(number, context) {}

void NewFromRulesCommand::readArguments(CommandRequest& request) {
  const char* path = path_argument(request);
  if (failure_pending()) return;
  if (!path || !*path) {
    raise_failure(&cancel_failure());
    return;
  }
  rulesFile_ = path;
}

void HtmlNewCommand::readArguments(CommandRequest& request) {
  if (request.hasArgument() || request.argCursor()) {
    NewFromRulesCommand::readArguments(request);
    return;
  }
  rulesFile_ = default_rules_file_name();
}

std::string NewFromRulesCommand::makeMacroString() {
  return format_command_call(commandName(), rulesFile_.c_str(), true);
}

DocView* NewFromRulesCommand::makeDocument(CompiledRules*) { return new DocView(); }

void NewFromRulesCommand::initDocument(DocView*) {}

DocView* HtmlNewCommand::makeDocument(CompiledRules*) { return new HtmlView(); }

void HtmlNewCommand::initDocument(DocView* window) {
  if (window) window->prepareDocument();
}

void NewFromRulesCommand::doIt() {
  GeneralApplication* application = the_application();
  Document* document = nullptr;
  DocView* window = nullptr;
  AppFail* kept = nullptr;
  // Paired with a resume on both ways out; on failure the resume comes after the half-made window
  // is gone and before the failure is raised.
  app_suspend_inspector_updates();
  catch_frame(
      [&] {
        CompiledRules* rules = rules_registry().rulesFromFile(rulesFile_.c_str(), false);
        raise_if_null(rules);
        document = Document::withRules(rules);
        raise_if_null(document);
        std::unique_ptr<DisplayOptions> options = open_display_options(*rules);
        raise_if_null(options.get());
        window = makeDocument(rules);
        raise_if_null(window);
        window->setDocument(document);
        document = nullptr;
        if (!options->rulesMatch(rules->identifier())) {
          convert_display_options(*options, *rules);
          window->incrementChanges();
        }
        window->setDisplayOptions(options.get());
        keep_window_display_options(window, std::move(options));
        window->setFileAndTitle(nullptr, nullptr);
        attach_document_frame(window);
        window->suspendAndRebuildFormats();
        initDocument(window);
        if (application) application->addDocument(window);
        window->showFrame(true);
        window->redisplay();
        // Checking ends on, unless the setting keeps it always off.
        bool alwaysOff = getrc_bool("rules_checking_always_off", false);
        bool on = window->document()->checkingMode() != 0;
        // Toggles when the two are equal: checking off (false) with the setting false turns it on,
        // and checking on (true) with the setting true turns it off. The two unequal pairs are
        // already as wanted.
        if (on == alwaysOff) window->toggleRulesChecking();
      },
      [&] { kept = detach_pending_failure(); });
  if (kept) {
    if (window)
      discard_window(window);
    else
      delete document;
    app_resume_inspector_updates();
    raise_failure(kept);
    return;
  }
  window_ = window;
  app_resume_inspector_updates();
  // Tested after the resume, so a failure left by it also stops the base step, though window_ is
  // already set.
  if (failure_pending()) return;
  EditCommand::doIt();
}

EditCommand* make_file_command(CommandRequest& request, CommandContext* context, bool html) {
  switch (request.commandNumber()) {
    case cmd::kOpen: return html ? new HtmlOpenCommand(cmd::kOpen, context) : new OpenCommand(cmd::kOpen, context);
    case cmd::kNew: return html ? new HtmlNewCommand(cmd::kNew, context) : new NewFromRulesCommand(cmd::kNew, context);
    case cmd::kInterpret: return make_interpret_command(request, context);
    default: return nullptr;
  }
}
