// The edit-and-compare oracle: a page opened in a document window of the
// product's application and edited as a person does, through the
// platform's messages (clicks, drags and keys on the editing pane) taken
// by the program's own event loop, with what must hold after every step
// checked against a fresh layout of the same document:
//   - the tree is sound, the selection lies inside its node, and the
//     window's affixes stand first and last in their nodes;
//   - the pane's laid-out window (its boxes, lines and runs as the layout
//     dump prints them, where the window and each box start, inside table
//     cells too, and the division of the whole document into segments)
//     equals that of a fresh layout started at the same index, and each of
//     the layout's index anchors (one at every node here) keeps the index a
//     count from the root gives;
//   - a caret is drawn where the fresh layout puts it; a click on text
//     places the caret at the position the fresh layout hits there; a
//     character the window allows at a caret changes the document;
//   - the page text the save would write (checked as the save checks it,
//     without committing the undo history) is valid and reads back to the
//     same tree, as HTML reads it.
// At the end, undoing everything gives back the original tree byte for
// byte, redoing gives back the edited one, and Ctrl+S writes a page the
// checking parser accepts and that reads back the same.
//
// One application serves the whole test program; each run opens a fresh
// copy of its page and closes it again without saving.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit_steps.h"
#include "views/layout/layout_context.h"

class DocNode;
class DocView;
class EditCanvas;
class StructuredLayout;

namespace oracle {

namespace fs = std::filesystem;

// Where and how a run failed: the index of the step after which a check
// failed (-1: opening, steps.size(): the final undo or validation) and why.
struct Outcome {
  bool passed = true;
  int step = -1;
  std::string message;
};

struct RunOptions {
  // The save check runs after every n-th step (and after the last).
  int saveEvery = 1;
};

// The application of the test program, started on first use.
fs::path test_folder();

class EditOracle {
 public:
  EditOracle();
  ~EditOracle();
  EditOracle(const EditOracle&) = delete;
  EditOracle& operator=(const EditOracle&) = delete;

  // Plays the steps on a fresh copy of the page, checking after each;
  // stops at the first failure.
  Outcome run(const fs::path& page, const std::vector<Step>& steps, const RunOptions& options);

  // The editing pane's client size, every run's (for random points).
  bool measurePane(const fs::path& page, int32_t& width, int32_t& height);

 private:
  struct Before {
    std::string tree;
    // kType: the first character may be typed at the caret.
    bool typingAllowed = false;
    // kClick: what a fresh layout hits at the point.
    int32_t hitCode = -1;
    DocNode* hitNode = nullptr;
    int32_t hitOffset = 0;
  };
  bool open(const fs::path& page, std::string& why);
  void close();
  // A run is a chain of actions on the manual clock, taken by the
  // program's own event loop: a step's input, its checks, the save and
  // its checks, the next step; at the end the validation and the undos.
  void after(uint32_t ms, std::function<void()> action);
  void startStep(size_t i);
  void checkStep(size_t i);
  void finish();
  void undoNext(int left);
  void redoNext(int left);
  void fail(int step, const std::string& message);
  // Sends the step's input; answers how long its keys take.
  uint32_t play(const Step& step);
  Before noteBefore(const Step& step);
  std::string check(const Step& step, const Before& before);
  std::string checkLayout();
  std::string checkCaret();
  std::string checkClick(const Before& before);
  std::string checkTyping(const Step& step, const Before& before);
  // The page text as the save would write it, valid and read back the same.
  std::string checkPageText();
  // The file Ctrl+S wrote, read back the same.
  std::string checkSaved();
  std::string checkValid();
  StructuredLayout* liveLayout() const;

  DocView* window_ = nullptr;
  EditCanvas* canvas_ = nullptr;
  fs::path file_;
  std::string original_;
  std::string originalText_;
  std::string originalNodes_;
  std::string final_;
  std::string finalText_;
  std::string finalNodes_;
  int32_t redoTarget_ = 0;
  // The fresh layouts' context: table cells keep the layouts built for
  // them, so it lives as long as the window.
  LayoutContext context_;
  std::string page_;
  std::vector<Step> steps_;
  RunOptions options_;
  Before before_;
  Outcome outcome_;
};

}  // namespace oracle
