// Catch frames: how every failure travels to its handler.
//
// One program-wide FailureState holds the pending failure (travelling to a
// handler), the held failure (delivery postponed) and the innermost armed
// frame.  Frames form a stack that follows the call stack: a frame is armed
// when its guarded block starts and popped when the block ends.
//
// Invariants:
//  - Raising with a frame armed unwinds (by a C++ exception that only catch
//    frames catch, so destructors run) to the innermost frame, whose handler
//    runs.  Raising with no frame armed records the failure and returns.
//  - A second, different failure raised while one is pending is dropped; the
//    first one is delivered.
//  - Entering a guarded block while a failure is pending runs the handler,
//    not the body.
//  - Popping a frame passes a still-pending failure to the enclosing frame.
//
// Ownership: the state owns heap failures it is given.  A failure is freed
// when it is settled (set_pending_failure(nullptr) or a replacement),
// dropped, or cleared by a retry; static failures (AppFail::isStatic) are
// never freed.  So a handler reports first, then settles.
//
// The guarded block:
//
//   catch_frame([&] { body(); },
//               [&] { current_failure()->report(false);
//                     set_pending_failure(nullptr); });
//
// The handler reports and settles, cleans up and leaves the failure pending
// (it then travels on when the frame is popped), holds it (hold_failure),
// or settles quietly.  A failure raised by the handler itself goes to the
// enclosing frame.  No exception of any kind may cross a C callback
// boundary: code called from C catches at that boundary.
#pragma once

#include <cerrno>
#include <utility>

class AppFail;

struct CatchFrame {
  CatchFrame* link = nullptr;
};

// The unwind object thrown by a raise.  Only catch frames catch it.
struct CatchFrameUnwind {
  int code;  // 1: a failure arrived; -1: run the guarded body again
};

void push_catch_frame(CatchFrame& frame);
void arm_catch_frame(CatchFrame& frame);
bool deliver_pending_failure();
void jump_to_catch_frame();
void pop_catch_frame(CatchFrame& frame);
AppFail* current_failure();
bool failure_pending();
void set_pending_failure(AppFail* failure);
void hold_failure();
void reraise_held_failure();
void raise_failure(AppFail* failure);
void raise_if_null(const void* pointer);
void retry_catch_frame();
CatchFrame* current_catch_frame();
// When the script-error failure is pending: clears it and answers the
// interpreter's error value; otherwise null and nothing changes.
void* take_scheme_failure();

// Takes the pending failure out of the state without freeing it, and puts
// it back; a failure left pending in between is dropped.  Reports use the
// pair so that scripts they run find no failure pending.
AppFail* detach_pending_failure();
void restore_pending_failure(AppFail* failure);

// The held failure, for tests and diagnostics.
AppFail* held_failure();

// Forgets every frame and failure (freeing heap failures); for tests and for
// the start of a fresh top level.
void reset_failure_state();

namespace catch_frame_detail {
// The program-wide state, visible here so that a guarded block whose body
// completes without a failure in sight costs no calls.
struct FailureState {
  AppFail* pending = nullptr;
  AppFail* held = nullptr;
  CatchFrame* current = nullptr;
};
extern FailureState state;
// Runs when anything but an unwind escapes the body: a std::bad_alloc
// becomes the out-of-memory failure, any other exception an application
// failure, raised into the frame.
void absorb_foreign_exception();
// A handler raised: its frame is done; hand the unwind to the enclosing
// frame, or, with none, leave the failure pending and return.
void handler_raised(CatchFrame& frame);
// A handler let another exception out: its frame is done; the exception
// becomes a failure (as absorb_foreign_exception says) for the enclosing
// frame, or, with none, stays pending.
void handler_threw(CatchFrame& frame);
}  // namespace catch_frame_detail

// The guarded block (see the header comment).  Returns true when the body
// ran to its end without a failure arriving.
template <class Body, class Handler>
bool catch_frame(Body&& body, Handler&& handler) {
  using catch_frame_detail::state;
  CatchFrame frame;
  frame.link = state.current;  // push_catch_frame, inline
  errno = 0;
  bool completed = false;
  for (bool again = true; again;) {
    again = false;
    state.current = &frame;  // arm_catch_frame, inline
    try {
      try {
        if (!state.pending || deliver_pending_failure()) {
          body();
          completed = true;
        }
      } catch (const CatchFrameUnwind&) {
        throw;
      } catch (...) {
        catch_frame_detail::absorb_foreign_exception();
      }
    } catch (const CatchFrameUnwind& unwind) {
      if (unwind.code < 0) {
        again = true;  // retry: the body runs again
        continue;
      }
      try {
        handler();
      } catch (const CatchFrameUnwind& from_handler) {
        if (from_handler.code < 0) {
          again = true;
          continue;
        }
        catch_frame_detail::handler_raised(frame);
        return false;
      } catch (...) {
        catch_frame_detail::handler_threw(frame);
        return false;
      }
    }
  }
  if (state.pending || state.held)
    pop_catch_frame(frame);
  else
    state.current = frame.link;  // nothing travels on
  return completed;
}

// A guarded block whose handler leaves the failure pending: it travels on
// to the enclosing frame once the body's locals are destroyed.
template <class Body>
bool catch_frame(Body&& body) {
  return catch_frame(std::forward<Body>(body), [] {});
}

// Clean-up work run inside a handler.  While a handler runs its failure is
// still pending, and a guarded block entered then runs its own handler
// instead of its body; clean-up that goes through guarded code would
// silently do nothing.  roll_back sets the failure aside for the work,
// settles a failure the work itself raises (the first one is what the
// caller gets), and puts the first failure back to travel on.
template <class Work>
void roll_back(Work&& work) {
  AppFail* failure = detach_pending_failure();
  catch_frame(std::forward<Work>(work), [] { set_pending_failure(nullptr); });
  restore_pending_failure(failure);
}
