/*
 * Moves failures between two slots, pending and held, and unwinds to the innermost armed frame
 * with a C++ throw when one is pending. Raising, reraising and popping can all reach
 * jump_to_catch_frame, which returns normally when no frame is armed, so code after those calls
 * may still run. Functions that replace or drop a failure update its slot first and then call
 * release, since release keeps whatever a slot still names.
 */
#include "libnvlocal/catch_frame.h"

#include <cerrno>
#include <new>

#include "libnvlocal/app_fail.h"

namespace catch_frame_detail {
FailureState state;
}  // namespace catch_frame_detail

namespace {

using catch_frame_detail::FailureState;
using catch_frame_detail::state;

// Frees a failure that no slot refers to any more.
void release(AppFail* failure) {
  if (!failure || failure->isStatic()) return;
  if (failure == state.pending || failure == state.held) return;
  delete failure;
}

void throw_to_current(int code) { throw CatchFrameUnwind{code}; }

}  // namespace

void push_catch_frame(CatchFrame& frame) {
  frame.link = state.current;
  errno = 0;
}

void arm_catch_frame(CatchFrame& frame) { state.current = &frame; }

bool deliver_pending_failure() {
  jump_to_catch_frame();
  return true;
}

void jump_to_catch_frame() {
  if (state.pending && state.current) throw_to_current(1);
}

void pop_catch_frame(CatchFrame& frame) {
  // The frame is unlinked before delivery, so a failure still pending unwinds to the enclosing
  // frame and not back to this one.
  state.current = frame.link;
  if (!state.held) {
    jump_to_catch_frame();
    return;
  }
  // A held failure with nothing pending becomes pending without a throw: the caller runs on, and
  // the next guarded block or jump delivers it.
  if (!state.pending) {
    state.pending = state.held;
    state.held = nullptr;
    return;
  }
  if (state.held == state.pending || state.held == &cancel_failure()) return;
  AppFail* dropped = state.held;
  state.held = nullptr;
  release(dropped);
}

AppFail* current_failure() { return state.pending; }

bool failure_pending() { return state.pending || state.held; }

void set_pending_failure(AppFail* failure) {
  AppFail* old = state.pending;
  state.pending = failure;
  if (old != failure) release(old);
}

void hold_failure() {
  AppFail* pending = state.pending;
  state.pending = nullptr;
  if (!state.held)
    state.held = pending;
  else
    release(pending);
}

void reraise_held_failure() {
  if (state.held) {
    AppFail* held = state.held;
    state.held = nullptr;
    AppFail* old = state.pending;
    state.pending = held;
    if (old != held) release(old);
  }
  jump_to_catch_frame();
}

void raise_failure(AppFail* failure) {
  if (!state.pending || state.pending == failure)
    state.pending = failure;
  else
    release(failure);  // the first failure is delivered; this one is dropped
  jump_to_catch_frame();
}

void raise_if_null(const void* pointer) {
  if (pointer) return;
  // Memory may be too short even for the failure object, so a null from nothrow new falls back to
  // out_of_memory_failure().
  AppFail* failure = new (std::nothrow) AppFail(AppFail::OutOfMemory);
  raise_failure(failure ? failure : &out_of_memory_failure());
}

void retry_catch_frame() {
  set_pending_failure(nullptr);
  if (state.current) throw_to_current(-1);
}

CatchFrame* current_catch_frame() { return state.current; }

void* take_scheme_failure() {
  if (state.pending != &script_error_failure()) return nullptr;
  state.pending = nullptr;
  return script_error_failure().errorValue();
}

AppFail* detach_pending_failure() {
  AppFail* pending = state.pending;
  state.pending = nullptr;
  return pending;
}

void restore_pending_failure(AppFail* failure) {
  AppFail* old = state.pending;
  state.pending = failure;
  if (old != failure) release(old);
}

AppFail* held_failure() { return state.held; }

void reset_failure_state() {
  AppFail* pending = state.pending;
  AppFail* held = state.held;
  // Both slots are cleared before release looks at them; if both named one failure, it is freed
  // once.
  state = FailureState{};
  release(pending);
  if (held != pending) release(held);
}

namespace catch_frame_detail {

void absorb_foreign_exception() {
  try {
    // The bare throw needs an exception in flight, so this may be called only from within a catch
    // block; rethrowing lets the type be sorted out here.
    throw;
  } catch (const std::bad_alloc&) {
    raise_failure(&out_of_memory_failure());
  } catch (const CatchFrameUnwind&) {
    throw;
  } catch (...) {
    AppFail* failure = new (std::nothrow) AppFail(AppFail::Application);
    raise_failure(failure ? failure : &out_of_memory_failure());
  }
}

void handler_threw(CatchFrame& frame) {
  state.current = frame.link;
  absorb_foreign_exception();
}

void handler_raised(CatchFrame& frame) {
  state.current = frame.link;
  if (state.current) throw_to_current(1);
}

}  // namespace catch_frame_detail
