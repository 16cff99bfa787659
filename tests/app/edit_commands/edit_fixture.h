// Editing as a person does it: the product's application object with its
// main frame (made once per test program), a page of the test's own
// imported into an HTML window, and then clicks, drags and keys given to
// the real widgets through the platform's messages, played from the
// program's own event loop.  Afterwards a test reads the window's
// selection, the tree of BODY in a compact form, or the page as saved.
//
// Tree form: each element as <NAME>...</NAME> (an element without content
// as <NAME>), text as it stands, a line end in the text as "\r".
#pragma once

#include <gtest/gtest.h>

#include <Qt>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program/editor_application.h"
#include "platform/qt/win_types.h"

class DocNode;
class DocView;
class EditCanvas;

namespace app_test {
struct ApplicationSetup;
}

namespace edit_test {

namespace fs = std::filesystem;

// What a test program adds to the application's set-up before its first
// test starts it (rules of other document types and their identifier map,
// say); none by default.
using SetupHook = void (*)(app_test::ApplicationSetup& setup);
SetupHook& application_setup_hook();

std::string read_file(const fs::path& path);

// "<!DOCTYPE ...HTML 4.01 Transitional...>" and a page whose BODY holds
// the given markup.
std::string page_text(const std::string& body);

// One step of a person: run from the event loop, in order, each once the
// messages of the step before have been handled.
using Step = std::function<void()>;

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The page imported into its window, shown in a main frame of the
  // given size; the window of the test from then on.
  DocView* open(const std::string& body, int width = 900, int height = 700);
  // The same with the whole page's text.
  DocView* openPage(const std::string& text, int width = 900, int height = 700);
  DocView* window() const { return window_; }
  // Closes every window without asking.
  void close();
  EditCanvas* canvas() const;

  // Plays the steps from the program's event loop.
  void play(const std::vector<Step>& steps);

  // Steps.  A position is the n-th occurrence (from 0) of `text` in the
  // document's text plus `offset` characters into it.
  Step click(const std::string& text, int offset = 0, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  Step clickAt(std::function<win::POINT()> point);
  Step drag(const std::string& from, int fromOffset, const std::string& to, int toOffset);
  Step key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = "");
  Step type(const std::string& text);
  // Keys by name and typed text in one line: "{Name}" presses a key
  // (Enter, Backspace, Delete, Tab, ShiftTab, Up, Down, Left, Right,
  // CtrlA, CtrlZ, CtrlY), anything else is typed.
  Step keys(const std::string& script);
  // Chooses the item of the main frame's menu bar that runs the command.
  Step menu(int command);

  // Where a text lies: its node and offset (null when not found); and the
  // view point of a document position (the middle of its caret bar).
  DocNode* find(const std::string& text, uint32_t* offset, int occurrence = 0) const;
  // The element name of a node ("" for none), and whether it lies in BODY.
  std::string nameOf(const DocNode* node) const;
  bool inBody(const DocNode* node) const;
  win::POINT pointOf(DocNode* node, uint32_t offset) const;

  // The tree of BODY; the selection as "NODE start-end" (NODE the element
  // name, "#text" for another text-bearing node); the page saved into the
  // test folder (empty when saving failed) and what esis says of it.
  std::string body() const;
  std::string selection() const;
  std::string saved(std::string* problems = nullptr);

  // Alerts and questions shown so far, "kind:line|line|..." (questions
  // are answered Cancel), and beeps.
  std::string alerts() const;
  int beeps() const;

  EditorApplication* app_ = nullptr;
  fs::path folder_;
  DocView* window_ = nullptr;
  int beepsAtStart_ = 0;
};

}  // namespace edit_test
