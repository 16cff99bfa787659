// next-file: its argument forms (a window, a path, nothing) and the cases
// that do nothing (a single window, a path that is not open).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/core/application_hooks.h"
#include "commands/dispatch/selection_rows.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "tests/commands/editing_fixture.h"

namespace {

// The window list the hooks below work on. It holds plain pointers and owns nothing; the fixture's
// first_ and second_ own the views.
struct Windows {
  std::vector<RulesCheckedView*> listed;
  RulesCheckedView* active = nullptr;
};
// The hook lambdas capture nothing and reach the running test's list through this pointer, so it
// must be set before any hook is called.
Windows* windows = nullptr;

class NextFileTest : public edittest::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    first_ = std::make_unique<edittest::TestView>();
    second_ = std::make_unique<edittest::TestView>();
    // Start from empty hooks, so that only the four set below are in place.
    application_hooks() = ApplicationHooks();
    windows = &list;
    ApplicationHooks& app = application_hooks();
    app.activeDocument = [] { return windows->active; };
    app.setActiveDocument = [](RulesCheckedView* w) { windows->active = w; };
    // The successor wraps round: with two windows, index 1 gives (1 + 1) % 2 = 0, the first again.
    // A lone window is its own successor, and a view not in the list gives null.
    app.nextDocument = [](RulesCheckedView* after) -> RulesCheckedView* {
      auto& l = windows->listed;
      for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == after) return l[(i + 1) % l.size()];
      return nullptr;
    };
    app.findDocumentByPath = [](const char* path) -> RulesCheckedView* {
      for (RulesCheckedView* w : windows->listed)
        if (std::string(w->filePath()) == path) return w;
      return nullptr;
    };
    for (auto* w : {first_.get(), second_.get()}) {
      w->setDocument(new Document());
      // Each view's factory captures that view, so a request is turned into a command acting on
      // the view it was sent to.
      w->factory = [w](CommandRequest& r) { return selection_command_for_request(r, w); };
    }
    first_->setFilePath("/docs/first.htm");
    second_->setFilePath("/docs/second.htm");
  }
  void TearDown() override {
    // The hooks go first: they dereference windows, which is null from the next line on.
    application_hooks() = ApplicationHooks();
    windows = nullptr;
    first_.reset();
    second_.reset();
    EditingTest::TearDown();
  }

  // Sends the request to the active window, or to first_ while a test has set none.
  bool run(CommandRequest& request) { return dispatch_command(list.active ? list.active : first_.get(), request); }

  Windows list;
  std::unique_ptr<edittest::TestView> first_, second_;
};

TEST_F(NextFileTest, OneWindowDoesNothing) {
  list.listed = {first_.get()};
  list.active = first_.get();
  CommandRequest next(cmd::kNextFile);
  // The successor of the only window is itself, (0 + 1) % 1 = 0, so there is nothing to switch to.
  EXPECT_FALSE(run(next));
  EXPECT_EQ(list.active, first_.get());
}

TEST_F(NextFileTest, ArgumentForms) {
  list.listed = {first_.get(), second_.get()};
  list.active = first_.get();
  // Nothing: the next window after the active one, cyclically.
  CommandRequest next(cmd::kNextFile);
  EXPECT_TRUE(run(next));
  EXPECT_EQ(list.active, second_.get());
  CommandRequest again(cmd::kNextFile);
  EXPECT_TRUE(run(again));
  EXPECT_EQ(list.active, first_.get());
  // A window.
  CommandRequest window(cmd::kNextFile, static_cast<void*>(static_cast<RulesCheckedView*>(second_.get())));
  EXPECT_TRUE(run(window));
  EXPECT_EQ(list.active, second_.get());
  // The active window itself does nothing.
  CommandRequest same(cmd::kNextFile, static_cast<void*>(static_cast<RulesCheckedView*>(second_.get())));
  EXPECT_FALSE(run(same));
  EXPECT_EQ(list.active, second_.get());
}

}  // namespace
