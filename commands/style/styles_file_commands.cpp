/*
 * Saves the window's display options to a text file and loads them back from one. The shared base
 * settles path_ from the request, and each doIt then works from that path alone, so readArguments
 * has to run first. Loading opens a series of holds on the window, applies the file with failures
 * caught, and releases the holds before it decides whether the command succeeded.
 */
#include "commands/style/styles_file_commands.h"

#include "commands/style/window_styles_context.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/safe_file_replace.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/errs.h"
#include "styles/styles_script.h"
#include "styles/styles_text_file.h"
#include "views/docwindow/doc_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

// Shows the command's progress on the status line; when the command ends,
// also when a failure unwinds it, the line shows the window's rules
// checking state again, which the progress text replaced.
struct StatusLine {
  // The view is kept by reference and used again in the destructor, so it must outlive the
  // command's run.
  StatusLine(DocView& view, const char* text) : view_(view) { show_status_text(text); }
  ~StatusLine() { view_.showRulesCheckingState(); }
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  DocView& view_;
};

}  // namespace

StylesFileCommand::StylesFileCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {}

void StylesFileCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    // Only the script form is refused this early; for the other forms doIt makes the same test.
    if (!view_->displayOptions()) return cancel();
    const char* path = cursor->getString();
    cursor->finish();
    path_ = path ? path : "";
    return;
  }
  if (const char* path = request.stringArg()) {
    path_ = path;
    return;
  }
  // The argument type is tested before the pointer is cast to ObjectBase; the dynamic cast then
  // rejects objects that are not file choosers.
  auto* chooser = request.argType() == arg_kind::kObject || request.argType() == arg_kind::kPointer
                      ? dynamic_cast<FileChooserDialog*>(static_cast<ObjectBase*>(request.argPointer()))
                      : nullptr;
  if (!chooser) return cancel();
  path_ = chooser->fullPath();
}

std::string StylesFileCommand::makeMacroString() { return format_command_call(commandName(), path_.c_str(), true); }

void SaveAsciiStylesCommand::doIt() {
  StatusLine status(*view_, "Saving...");
  DisplayOptions* options = view_->displayOptions();
  Document* document = view_->document();
  // Tested before the file is opened, so a refused save does not touch the target.
  if (!options || !document || !document->rules() || path_.empty()) return cancel();
  SafeFileReplace file(path_.c_str(), ObjectStream::WriteText);
  write_styles_text(*options, *file.stream(), *document->rules());
  // Buffered text has to reach the temporary file before commit puts that file in the target's
  // place.
  file.stream()->flush();
  file.commit();
  EditCommand::doIt();
}

void LoadAsciiStylesCommand::doIt() {
  StatusLine status(*view_, "Opening...");
  // Tested before the first hold is taken, so this exit has nothing to release.
  if (!view_->displayOptions()) return cancel();
  view_->beginUpdate();
  view_->beginBusy();
  view_->holdRedraw();
  view_->suspendFormatting();
  // Every node's format is rebuilt once at the end, not after each entry.
  view_->beginStyleBatch();
  suspend_macro_recording();
  // This starting value stands if a failure interrupts the load, and so leads to the cancel at the
  // end.
  LoadStylesAnswer answer = LoadStylesAnswer::NotStylesFile;
  {
    // The inner block ends the loading state before the window is updated below.
    StylesFileLoading loading(*view_);
    catch_frame([&] { answer = apply_load_styles(path_.c_str()); },
                [&] {
                  // A failure inside is shown, then counts as "not loaded".
                  if (AppFail* failure = current_failure()) failure->report(false);
                  // Cleared once it is shown, so that it is not still pending during the releases
                  // below.
                  set_pending_failure(nullptr);
                });
  }
  // The interpreter's error names the entry and property that failed.
  if (answer == LoadStylesAnswer::ScriptError) run_default_error_handler();
  // Every hold taken above is released from here on, whatever the answer; that is why the load's
  // failures are caught instead of passing through.
  view_->reselect();
  resume_macro_recording();
  view_->endStyleBatch();
  view_->resumeFormatting(false);
  view_->suspendAndRebuildFormats();
  view_->releaseRedraw(false);
  view_->remindToSave();
  view_->endUpdate(true);
  view_->endBusy();
  // Comes last, since leaving earlier would keep the window held.
  if (answer != LoadStylesAnswer::Loaded) return cancel();
  EditCommand::doIt();
}
