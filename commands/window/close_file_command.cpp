/*
 * Closes a document window in two stages. readArguments settles the target and asks about unsaved
 * changes; doIt then only queues the window, and close_now closes it after the dispatch, so the
 * window is not destroyed under the running command.
 */
#include "commands/window/close_file_command.h"

#include <algorithm>
#include <vector>

#include "commands/core/application_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace {

// Windows whose close waits for the outermost dispatch to end.
std::vector<RulesCheckedView*>& closing() {
  static std::vector<RulesCheckedView*> windows;
  return windows;
}

void close_now(RulesCheckedView* window) {
  auto& list = closing();
  auto at = std::find(list.begin(), list.end(), window);
  // A window no longer in the list is not touched; the pointer is only compared.
  if (at == list.end()) return;
  // Removed before closing, so a repeated call for the window finds nothing to do.
  list.erase(at);
  app_suspend_inspector_updates();
  app_close_document_window(window);
  app_resume_inspector_updates();
}

}  // namespace

void CloseFileCommand::readArguments(CommandRequest& request) {
  if (request.argType() == arg_kind::kPointer) {
    target_ = static_cast<RulesCheckedView*>(request.argPointer());
  } else if (ArgCursor* cursor = request.argCursor()) {
    if (cursor->peekIsString()) {
      const char* path = cursor->getString();
      // The lookup must not run with a path that could not be read.
      if (failure_pending()) return;
      target_ = app_find_document_by_path(path);
      if (!target_) return raise_failure(&cancel_failure());
    } else if (cursor->peekIsObject("text-document")) {
      target_ = static_cast<RulesCheckedView*>(cursor->getObject("text-document"));
    } else if (cursor->peekIsObject("kw-document")) {
      target_ = static_cast<RulesCheckedView*>(cursor->getObject("kw-document"));
    }
    cursor->finish();
    if (failure_pending()) return;
  }
  // Reached without a target when the request names no window, which means the active one.
  if (!target_) target_ = app_active_document();
  // A program without a window list: the window running the command is the
  // active one.
  if (!target_ && !application_hooks().activeDocument) target_ = window_;
  if (!target_ || !app_ask_save_changes(target_)) return raise_failure(&cancel_failure());
}

void CloseFileCommand::doIt() {
  target_->endTyping();
  app_notify_info_manager(target_, commandNumber());
  auto& list = closing();
  // A second close of a window already waiting adds no second entry or callback.
  if (std::find(list.begin(), list.end(), target_) == list.end()) {
    list.push_back(target_);
    // The callback captures this copy, not the command, so it does not depend on the command still
    // existing.
    RulesCheckedView* target = target_;
    run_after_dispatch([target] { close_now(target); });
  }
  EditCommand::doIt();
}
