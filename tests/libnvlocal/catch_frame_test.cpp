/*
 * Exercises catch frames by giving catch_frame a body and a handler as lambdas and recording which
 * parts run. A raise inside a body jumps out of it to the handler of the current frame; the
 * handler stops the failure by clearing it, puts it off with hold_failure, or restarts the body
 * with retry_catch_frame. A failure the handler leaves pending goes on to the enclosing frame, or
 * stays pending when there is none. The failure state and the chain of frames live outside the
 * calls, so the tests query them through free functions and the fixture resets the failure state.
 */
#include "libnvlocal/catch_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"

namespace {

struct CatchFrameTest : ::testing::Test {
  // Several tests end with a failure still pending or held. One left over would make the next
  // frame run its handler instead of its body, so the state is reset on both sides.
  void SetUp() override { reset_failure_state(); }
  void TearDown() override { reset_failure_state(); }
};

AppFail* app_failure() { return new AppFail(AppFail::Application); }

TEST_F(CatchFrameTest, RaiseWithoutFrameLeavesFailurePendingAndReturns) {
  AppFail* failure = app_failure();
  // With no frame to jump to, the raise returns to its caller, so code outside a frame has to look
  // at failure_pending() itself.
  raise_failure(failure);
  EXPECT_TRUE(failure_pending());
  EXPECT_EQ(current_failure(), failure);
}

TEST_F(CatchFrameTest, RaiseInsideFrameRunsHandlerAndSkipsRestOfBody) {
  std::vector<std::string> trace;
  AppFail* seen = nullptr;
  bool completed = catch_frame(
      [&] {
        trace.push_back("body");
        raise_failure(app_failure());
        // Were the raise to return, the trace would read body, after raise, handler.
        trace.push_back("after raise");
      },
      [&] {
        seen = current_failure();
        trace.push_back("handler");
        // Clearing the pending failure is what marks it as handled. Without this line it would
        // still be pending after catch_frame returns.
        set_pending_failure(nullptr);
      });
  EXPECT_FALSE(completed);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"body", "handler"}));
  EXPECT_FALSE(failure_pending());
}

TEST_F(CatchFrameTest, EnteringFrameWithPendingFailureRunsHandlerNotBody) {
  // Raised before the frame exists, so the failure is already pending on entry. The frame then
  // goes straight to its handler, and the body never works on top of an old failure.
  raise_failure(app_failure());
  bool body_ran = false, handler_ran = false;
  catch_frame([&] { body_ran = true; },
              [&] {
                handler_ran = true;
                set_pending_failure(nullptr);
              });
  EXPECT_FALSE(body_ran);
  EXPECT_TRUE(handler_ran);
}

TEST_F(CatchFrameTest, UnhandledFailurePassesToEnclosingFrame) {
  int inner = 0, outer = 0;
  catch_frame(
      [&] {
        // The inner handler counts but does not clear, so the inner catch_frame does not return
        // here: control goes from its handler to the outer one, past the next line.
        catch_frame([&] { raise_failure(app_failure()); }, [&] { ++inner; });
        ADD_FAILURE() << "the outer body must not go on";
      },
      [&] {
        ++outer;
        set_pending_failure(nullptr);
      });
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
  EXPECT_FALSE(failure_pending());
}

TEST_F(CatchFrameTest, UnhandledFailureWithNoEnclosingFrameStaysPending) {
  // The empty handler leaves the failure as it was. With no outer frame to jump to, catch_frame
  // returns and the caller finds the failure pending.
  catch_frame([&] { raise_failure(app_failure()); }, [] {});
  EXPECT_TRUE(failure_pending());
}

TEST_F(CatchFrameTest, DestructorsRunDuringUnwinding) {
  struct Guard {
    int* count;
    ~Guard() { ++*count; }
  };
  int destroyed = 0;
  catch_frame(
      [&] {
        // The two guards sit on two call levels, the body and a lambda called from it. Both must
        // be destroyed before the handler starts, hence the count of 2 inside it; the same count
        // afterwards shows that neither ran twice.
        Guard g{&destroyed};
        [&] {
          Guard inner{&destroyed};
          raise_failure(app_failure());
        }();
      },
      [&] {
        EXPECT_EQ(destroyed, 2);
        set_pending_failure(nullptr);
      });
  EXPECT_EQ(destroyed, 2);
}

TEST_F(CatchFrameTest, HeldFailureReturnsNormallyAndReachesCreatorAtCheckpoint) {
  // A constructor that holds its failure returns normally.
  auto constructor = [] {
    // hold_failure in the handler keeps this catch_frame from jumping outward, so the lambda
    // returns to its creator although the failure still counts as pending.
    catch_frame([] { raise_failure(app_failure()); }, [] { hold_failure(); });
  };
  bool after_constructor = false, handled = false, after_checkpoint = false;
  catch_frame(
      [&] {
        constructor();
        after_constructor = true;
        EXPECT_TRUE(failure_pending());
        // The checkpoint: the held failure now jumps to the creator's own handler, so
        // after_checkpoint stays false.
        reraise_held_failure();
        after_checkpoint = true;
      },
      [&] {
        handled = true;
        set_pending_failure(nullptr);
      });
  EXPECT_TRUE(after_constructor);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(after_checkpoint);
}

// Here the creator has no checkpoint. The outer body runs to its end with the failure still held,
// and leaving the outer frame turns it back into an ordinary pending failure without calling the
// outer handler.
TEST_F(CatchFrameTest, PopWithHeldFailureAndNothingPendingDoesNotJump) {
  AppFail* failure = app_failure();
  bool after = false;
  catch_frame(
      [&] {
        catch_frame([&] { raise_failure(failure); }, [] { hold_failure(); });
        after = true;
      },
      [] { ADD_FAILURE() << "no jump expected"; });
  EXPECT_TRUE(after);
  // The outer pop found the failure pending (no longer held) and, with no
  // enclosing frame, left it pending.
  EXPECT_EQ(current_failure(), failure);
  EXPECT_EQ(held_failure(), nullptr);
}

TEST_F(CatchFrameTest, SecondDifferentFailureIsDroppedAndFirstDelivered) {
  AppFail* first = app_failure();
  raise_failure(first);
  raise_failure(app_failure());  // dropped (and freed: ASan checks the leak)
  // The pointer equals the pending one, so it must not be dropped like the other object: the
  // pending failure would then be a freed one.
  raise_failure(first);          // the same one again is harmless
  EXPECT_EQ(current_failure(), first);
}

TEST_F(CatchFrameTest, RetryRunsBodyAgainWithFailureCleared) {
  int runs = 0;
  bool completed = catch_frame(
      [&] {
        // Runs 1 and 2 raise and the handler asks for a retry each time. Run 3 completes, so the
        // result is true in spite of the earlier failures.
        if (++runs < 3) {
          raise_failure(app_failure());
        }
      },
      [&] { retry_catch_frame(); });
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(failure_pending());
}

TEST_F(CatchFrameTest, RetryWithoutFrameOnlyClearsFailure) {
  raise_failure(app_failure());
  retry_catch_frame();
  EXPECT_FALSE(failure_pending());
}

TEST_F(CatchFrameTest, TakeSchemeFailureOnlyTakesScriptError) {
  AppFail* other = app_failure();
  raise_failure(other);
  EXPECT_EQ(take_scheme_failure(), nullptr);
  EXPECT_EQ(current_failure(), other);
  // Must come before the second half: with this failure still pending, the script error would be
  // dropped as a second, different failure.
  set_pending_failure(nullptr);

  // An arbitrary address that the test compares but does not read through.
  Cell* value = reinterpret_cast<Cell*>(0x1234);
  script_error_failure().setErrorValue(value);
  raise_failure(&script_error_failure());
  EXPECT_EQ(take_scheme_failure(), value);
  EXPECT_FALSE(failure_pending());
  // script_error_failure() refers to one shared object, so the made-up pointer is taken out again
  // before other tests use it.
  script_error_failure().setErrorValue(nullptr);
}

TEST_F(CatchFrameTest, FailureRaisedByHandlerGoesToEnclosingFrame) {
  int outer = 0;
  catch_frame(
      [&] {
        catch_frame([] { raise_failure(new AppFail(AppFail::Application)); },
                    [] {
                      // The first failure is cleared before the new one is raised. Otherwise the
                      // new one would be dropped and the outer handler would see Application
                      // instead of SystemCall.
                      set_pending_failure(nullptr);
                      raise_failure(new AppFail(AppFail::SystemCall));
                    });
      },
      [&] {
        ++outer;
        EXPECT_EQ(current_failure()->kind(), AppFail::SystemCall);
        set_pending_failure(nullptr);
      });
  EXPECT_EQ(outer, 1);
}

TEST_F(CatchFrameTest, ForeignExceptionsBecomeFailures) {
  int kind = -1;
  // A C++ exception that did not come from raise_failure is turned into a failure before the
  // handler runs; std::bad_alloc becomes OutOfMemory.
  catch_frame([] { throw std::bad_alloc(); },
              [&] {
                kind = current_failure()->kind();
                set_pending_failure(nullptr);
              });
  EXPECT_EQ(kind, AppFail::OutOfMemory);
}

TEST_F(CatchFrameTest, ForeignExceptionFromHandlerGoesToEnclosingFrameAndUnlinksItsFrame) {
  int kind = -1;
  CatchFrame* during_outer_handler = nullptr;
  catch_frame(
      [] {
        catch_frame([] { raise_failure(new AppFail(AppFail::Application)); },
                    [] {
                      set_pending_failure(nullptr);
                      // Thrown when the inner body is already over, so the inner handler must not
                      // be entered again. The exception is converted and delivered to the outer
                      // frame.
                      throw std::bad_alloc();
                    });
      },
      [&] {
        kind = current_failure()->kind();
        // A frame is still linked while the outer handler runs, yet the chain is empty once
        // catch_frame has returned.
        during_outer_handler = current_catch_frame();
        set_pending_failure(nullptr);
      });
  EXPECT_EQ(kind, AppFail::OutOfMemory);
  EXPECT_NE(during_outer_handler, nullptr);
  EXPECT_EQ(current_catch_frame(), nullptr);
}

TEST_F(CatchFrameTest, ForeignExceptionFromHandlerWithoutEnclosingFrameStaysPending) {
  catch_frame([] { raise_failure(new AppFail(AppFail::Application)); },
              [] {
                set_pending_failure(nullptr);
                // An int is no standard exception, and it arrives as a failure of kind
                // Application.
                throw 42;
              });
  EXPECT_EQ(current_catch_frame(), nullptr);
  ASSERT_TRUE(failure_pending());
  EXPECT_EQ(current_failure()->kind(), AppFail::Application);
}

// A frame whose body completes with nothing pending unlinks itself: the
// enclosing frame is current again and still catches.
TEST_F(CatchFrameTest, CompletedFrameLeavesTheEnclosingFrameCurrent) {
  CatchFrame* outer_frame = nullptr;
  CatchFrame* after_inner = nullptr;
  bool outer_handler = false;
  catch_frame(
      [&] {
        outer_frame = current_catch_frame();
        // Called without a handler. The inner frame is current while its body runs, and the call
        // returns true because nothing was raised.
        EXPECT_TRUE(catch_frame([&] { EXPECT_NE(current_catch_frame(), outer_frame); }));
        after_inner = current_catch_frame();
        // Raised after the inner frame has finished. Were that frame still linked, the jump would
        // go to it and not to the outer handler.
        raise_failure(app_failure());
      },
      [&] {
        outer_handler = true;
        set_pending_failure(nullptr);
      });
  EXPECT_NE(outer_frame, nullptr);
  EXPECT_EQ(after_inner, outer_frame);
  EXPECT_TRUE(outer_handler);
  EXPECT_EQ(current_catch_frame(), nullptr);
  EXPECT_FALSE(failure_pending());
}

TEST_F(CatchFrameTest, RaiseIfNullRaisesOutOfMemoryOnlyForNull) {
  int dummy = 0;
  raise_if_null(&dummy);
  EXPECT_FALSE(failure_pending());
  raise_if_null(nullptr);
  // An assertion that stops the test, because the next line reads through current_failure().
  ASSERT_TRUE(failure_pending());
  EXPECT_EQ(current_failure()->kind(), AppFail::OutOfMemory);
}

}  // namespace
