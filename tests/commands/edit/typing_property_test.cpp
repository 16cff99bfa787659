// The undo-redo property for typing runs in a document window with the
// product's display options: random runs of keys (letters, blanks,
// backspaces that reach into older text and across element boundaries,
// Enter) mixed with change, split, join, clear, paste of a text and paste
// of a copy of another range at random places (list items, whose bullets
// are the window's own nodes, among them), with random undos and redos.
// Undoing everything gives back the original tree byte for byte, redoing
// everything the final one; every run is one step and one change; the
// tree stays sound (no typing marker is left behind).
//
// The seed of each run is printed; QV_UNDO_SEED=N replays one.  The
// pages are read as the editing fixture reads them, into a document window
// of their own.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/edit/clear_command.h"
#include "commands/clipboard/paste_command.h"
#include "commands/edit/replace_text_command.h"
#include "commands/dispatch/typing_rows.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/doc_node.h"
#include "document/model/document.h"
#include "document/command/input_event.h"
#include "document/command/undo_history.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "tests/commands/editing_fixture.h"
#include "tests/support/undo_redo_property.h"
#include "views/docwindow/doc_view.h"

namespace {

class TypingWindow : public DocView {
 public:
  EditCommand* commandForRequest(CommandRequest& request) override {
    if (EditCommand* command = typing_command_for_request(request, this)) return command;
    // The form recorded typing replays through, as the application's
    // dispatcher makes it.
    int16_t number = request.commandNumber();
    if (number == cmd::kText) return new ReplaceTextCommand(cmd::kText, this);
    // Clear and the pastes as the document view's dispatcher makes them.
    if (number == cmd::kClear) return new ClearCommand(number, this);
    if (number == cmd::kPasteString || number == cmd::kCopyFrom) return new PasteCommand(number, this);
    return DocView::commandForRequest(request);
  }
  void reportFailure(CommandRequest&, AppFail*) override {}
};

// Each makes at most one run (a second backspace could reach a boundary
// and start a run of its own).
const char* const kKeys[] = {"a", "abc", "\b", "x\by", "\r", " ", "\bq", "q\b", "ab\bc"};
const char* const kChanges[] = {"DIV", "SPAN", "B", "P", "H1"};
const char* const kPastes[] = {"x", "two words", "<B>bold</B> and", "a&amp;b&lt;c", "<LI>item"};

class TypingUndoRedoProperty : public edittest::EditingTest {
 protected:
  void TearDown() override {
    window.reset();
    options.reset();
    EditingTest::TearDown();
  }

  // The fixture in a typing window with the product's display options.
  bool loadWindow(const std::string& fixture) {
    window.reset();
    bool imported = false;
    Document* document = importPage(fixtureText(fixture), imported);
    window = std::make_unique<TypingWindow>();
    window->setDocument(document);
    if (!imported) return false;
    doc->setCheckingMode(1);
    if (!options) {
      setrc("styles_path", builder_test::bin_dir().c_str());
      catch_frame([&] { options = open_display_options(*doc->rules()); }, [] { set_pending_failure(nullptr); });
    }
    if (!options) return false;
    window->setDisplayOptions(options.get());
    window->rebuildFormatValues();
    return true;
  }

  std::string snapshot() { return treeBytes(); }

  bool dispatch(CommandRequest& request) { return dispatch_command(window.get(), request); }

  // The keys as typing requests; the run is ended as a click would.
  void type(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      InputEvent event(event_kind::kKeyPress);
      event.setKey(static_cast<unsigned char>(*k));
      event.setBoundCommand(kTypingCommand);
      event.setPressed(true);
      CommandRequest r(kTypingCommand, &event);
      dispatch(r);
    }
    if (window->pendingTyping()) window->endTyping();
  }

  // A random place in an element's text, a caret or a range (which may
  // take in the element's affixes).
  DocLocation randomPlace(std::mt19937& random) {
    std::vector<DocNode*> nodes;
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->hasText() && (n->nodeKind() == NodeKind::PlainElement || n->nodeKind() == NodeKind::Element)) nodes.push_back(n);
    DocNode* node = nodes[random() % nodes.size()];
    uint32_t length = node->length();
    uint32_t a = length ? static_cast<uint32_t>(random() % (length + 1)) : 0;
    uint32_t b = random() % 3 == 0 && length ? static_cast<uint32_t>(random() % (length + 1)) : a;
    DocLocation place(node, std::min(a, b), std::max(a, b));
    place.setActiveEnd(1);
    return place;
  }

  void randomSelection(std::mt19937& random) { window->setSelection(randomPlace(random)); }

  // One random step; true when it changed the document by one step.
  bool step(std::mt19937& random, std::string& what) {
    int32_t before = window->history().undoCount();
    switch (random() % 9) {
      case 0:
      case 1:
      case 2: {
        const char* keys = kKeys[random() % std::size(kKeys)];
        what = "typing";
        type(keys);
        break;
      }
      case 3: {
        what = "change";
        CommandRequest r(23);
        r.setStringArg(kChanges[random() % std::size(kChanges)]);
        dispatch(r);
        break;
      }
      case 4: {
        what = "split";
        CommandRequest r(413);
        dispatch(r);
        break;
      }
      case 5: {
        what = "join";
        CommandRequest r(253);
        dispatch(r);
        break;
      }
      case 6: {
        what = "clear";
        CommandRequest r(cmd::kClear);
        dispatch(r);
        break;
      }
      case 7: {
        what = std::string("paste-string ") + kPastes[random() % std::size(kPastes)];
        CommandRequest r(cmd::kPasteString);
        r.setStringArg(what.c_str() + 13);
        dispatch(r);
        break;
      }
      default: {
        what = "copy-from";
        DocLocation from = randomPlace(random);
        if (from.isCaret() && from.end() < from.node()->length()) from.set(from.start(), from.node()->length());
        CommandRequest r(cmd::kCopyFrom, static_cast<void*>(&from));
        dispatch(r);
        break;
      }
    }
    return window->history().undoCount() != before;
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    ASSERT_TRUE(loadWindow(fixture)) << builder_test::all_alerts();
    window->history().setUndoLimit(1000);
    // Every typing step is one change: the count equals the undo count.
    ASSERT_EQ(window->changeCount(), 0);
    undo_property::Subject subject;
    subject.snapshot = [&] { return snapshot(); };
    subject.fault = [&] { return treeFault(); };
    subject.undoCount = [&] { return window->history().undoCount(); };
    subject.changeCount = [&] { return window->changeCount(); };
    subject.command = [&](std::mt19937& random) {
      randomSelection(random);
      undo_property::Outcome outcome;
      outcome.done = step(random, outcome.name);
      return outcome;
    };
    subject.dispatch = [&](CommandRequest& r) { return dispatch(r); };
    undo_property::run(subject, seed, {.oneChangePerCommand = true});
  }

  std::unique_ptr<DisplayOptions> options;
  std::unique_ptr<TypingWindow> window;
};

TEST_F(TypingUndoRedoProperty, RandomTypingRunsUndoAndRedoExactly) {
  runWithSeeds("TypingUndoRedoProperty",
               {"html401/text.html", "html401/lists.html", "html401/tables.html", "commands/typing_bullets.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

// A list item's bullet is an affix of the window's, not content: typing
// (or the text command), clear and the pastes over a range or at a caret
// that takes it in keep off it, so that undoing the edit and a join after
// it gives back the items exactly.
TEST_F(TypingUndoRedoProperty, EditsKeepOffListBullets) {
  enum class How { Typed, Text, Clear, PasteString, CopyFrom };
  struct Case {
    uint32_t start, end;
    How how;
    const char* keys;  // typed, the text, or the pasted text
  };
  const Case cases[] = {
      {0, 3, How::Typed, "q\b"},  // a range from before the bullet, typed and erased
      {0, 0, How::Typed, "a"},    // a caret before the bullet
      {0, 12, How::Typed, "x"},   // the whole item with its bullet
      {0, 3, How::Text, "x"},
      {0, 3, How::Clear, ""},  // the bullet and two letters
      {0, 0, How::Clear, ""},  // the letter after the bullet
      {0, 0, How::PasteString, "<B>x</B>"},
      {0, 3, How::PasteString, "x"},
      {0, 0, How::CopyFrom, ""},  // the first item's text, its bullet left out
      {0, 12, How::CopyFrom, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " case " +
                 std::to_string(static_cast<int>(c.how)));
    ASSERT_TRUE(loadWindow("commands/typing_bullets.html")) << builder_test::all_alerts();
    DocNode* first = nodeAt("/0/1/0/0");
    DocNode* item = nodeAt("/0/1/0/1");  // "second item" after its bullet
    ASSERT_TRUE(item && item->firstChild() && item->firstChild()->nodeKind() == NodeKind::Affix);
    std::vector<std::string> snapshots{snapshot()};
    window->setSelection(DocLocation(item, c.start, c.end));
    switch (c.how) {
      case How::Typed: type(c.keys); break;
      case How::Text:
      case How::PasteString: {
        CommandRequest r(c.how == How::Text ? cmd::kText : cmd::kPasteString);
        r.setStringArg(c.keys);
        dispatch(r);
        break;
      }
      case How::Clear: {
        CommandRequest r(cmd::kClear);
        dispatch(r);
        break;
      }
      case How::CopyFrom: {
        DocLocation from(first, 0, first->length());
        CommandRequest r(cmd::kCopyFrom, static_cast<void*>(&from));
        dispatch(r);
        break;
      }
    }
    ASSERT_EQ(window->history().undoCount(), 1);
    ASSERT_EQ(treeFault(), "");
    DocNode* bullet = item->firstChild();
    EXPECT_TRUE(bullet && bullet->nodeKind() == NodeKind::Affix && bullet->index() == 0);
    snapshots.push_back(snapshot());
    CommandRequest join(253);
    dispatch(join);
    snapshots.push_back(snapshot());
    ASSERT_EQ(window->history().undoCount(), 2);
    for (size_t i = snapshots.size() - 1; i-- > 0;) {
      int32_t one = 1;
      CommandRequest undo(cmd::kUndo, &one);
      dispatch(undo);
      ASSERT_EQ(snapshot(), snapshots[i]) << "undo to step " << i;
    }
    int32_t all = 2;
    CommandRequest redo(cmd::kRedo, &all);
    dispatch(redo);
    ASSERT_EQ(snapshot(), snapshots.back());
    ASSERT_EQ(treeFault(), "");
  }
}

}  // namespace
