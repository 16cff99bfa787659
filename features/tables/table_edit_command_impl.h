// The template of table_edit_command.h.
#pragma once

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

// Holds a failure of the work in a local until endUpdate has run; raising it at once would skip
// that call.
template <class Work>
void TableEditCommand::updating(Work&& work) {
  view_->beginUpdate();
  AppFail* failed = nullptr;
  catch_frame([&] { work(); }, [&] { failed = detach_pending_failure(); });
  view_->endUpdate(true);
  if (failed) raise_failure(failed);
}
