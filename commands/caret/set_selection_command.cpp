/*
 * Carries a given location from the request to the window in two steps. readArguments checks it
 * and keeps its own copy in location_; doIt sets that copy, or changes no selection when none was
 * kept.
 */
#include "commands/caret/set_selection_command.h"

#include "commands/core/window_hooks.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_names.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"

SetSelectionCommand::SetSelectionCommand(int16_t number, RulesCheckedView* window)
    : EditCommand(number, window), window_(window) {}

SetSelectionCommand::~SetSelectionCommand() = default;

void SetSelectionCommand::readArguments(CommandRequest& request) {
  const DocLocation* given = nullptr;
  if (request.argType() == arg_kind::kPointer) {
    given = static_cast<const DocLocation*>(request.argPointer());
  } else if (ArgCursor* cursor = request.argCursor()) {
    given = static_cast<const DocLocation*>(cursor->getObject("selection"));
    // Leaving here, or after finish, keeps location_ unset, so a failed read hands doIt nothing to
    // set.
    if (failure_pending()) return;
    cursor->finish();
    if (failure_pending()) return;
  }
  if (!given) return raise_failure(&cancel_failure());
  Document* document = window_->document();
  // Compares tree roots because a location names only a node; this must come before the copy is
  // made.
  if (!given->node() || !document || DocLocation::rootOf(given->node()) != document->root()) {
    if (auto* docView = dynamic_cast<DocView*>(window_))
      docView->reselect();
    else
      reselect_view(window_);
    return raise_failure(&cancel_failure());
  }
  location_ = std::make_unique<DocLocation>(*given);
  // The active end tells which end moves when the selection is later extended.
  location_->setActiveEnd(given->activeEnd());
}

std::string SetSelectionCommand::makeMacroString() { return std::string("(") + command_name(cmd::kNoCommand) + ")"; }

void SetSelectionCommand::doIt() {
  if (location_) window_->setSelection(*location_);
  EditCommand::doIt();
}
