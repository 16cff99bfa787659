// Private to the document's .cpp files: running clean-up work inside a
// catch-frame handler.
//
// While a handler runs its failure is still pending, and a guarded block
// entered then runs its own handler instead of its body; clean-up that
// goes through guarded code (table edits, transfers) would silently do
// nothing.  roll_back sets the failure aside for the clean-up, settles a
// failure the clean-up itself raises (the first one is what the caller
// gets), and puts the first failure back to travel on.
#pragma once

#include <utility>

#include "libnvlocal/catch_frame.h"

template <class Work>
void roll_back(Work&& work) {
  AppFail* failure = detach_pending_failure();
  catch_frame(std::forward<Work>(work), [] { set_pending_failure(nullptr); });
  restore_pending_failure(failure);
}
