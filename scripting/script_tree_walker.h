// ScriptTreeWalker: the native object of the class `tree-walker` (module
// "SLWalker"), which walks a document from a selection, forward or
// backward, through the selection's own range (constrained) or on to the
// document's end or start, and sends its twin a message for every text
// run and for entering and leaving every node on the way.
//
// The walker is a ViewWalker on its root's watch list, so its place
// follows the edits that callbacks make.  Every callback may change the
// tree, so no node is carried across one: after each callback the walk
// takes the node it is in and the next child from its own watched place.
// Without edits the callbacks are exactly those of a walk over children
// kept in hand.
//
// Each callback receives the callback selection (a WalkerSelection set to
// the walker's node and range) and answers `continue`, `skip` (leave the
// current node) or anything else (stop).  Typing nodes and nodes flagged
// kGenerated are passed over as one position, without callbacks.
//
// A callback may also close the walker's document, whose root then
// deletes the walker with its other watchers: the walk notices after the
// callback, touches nothing of the walker any more and answers #f.
#pragma once

#include <cstdint>
#include <memory>

#include "document/tree/view_walker.h"
#include "libnvlocal/script_obj.h"
#include "scripting/script_selection.h"

class ScriptTreeWalker;

// The selection the callbacks receive; it forgets its walker when it goes.
class WalkerSelection : public ScriptSelection {
 public:
  WalkerSelection(const DocLocation& location, ScriptTreeWalker& walker);
  ~WalkerSelection() override;
  void forgetWalker() { walker_ = nullptr; }

 private:
  ScriptTreeWalker* walker_;
};

class ScriptTreeWalker : public ViewWalker {
  DECLARESCRIPTOBJ("tree-walker")
 public:
  // Answers of the callbacks; kGone when the walker was deleted meanwhile.
  enum Answer { kGone = -2, kStop = 0, kContinue = 1, kSkip = 2 };

  // A copy of the selection's node, range and window on its root's watch
  // list, and the callback selection with its twin.
  explicit ScriptTreeWalker(const DocLocation& from);
  ScriptTreeWalker(const ScriptTreeWalker&) = delete;
  ScriptTreeWalker& operator=(const ScriptTreeWalker&) = delete;
  ~ScriptTreeWalker() override;

  // Runs a walk and answers its result (what `end` answered).
  virtual Cell* walk(bool constrain, bool backward);
  virtual int startCallback();
  virtual int textCallback();
  virtual int nodeEnterCallback();
  virtual int nodeExitCallback();
  virtual void endCallback(bool completed);

  bool constrained() const { return constrain_; }
  bool backward() const { return backward_; }
  Cell* result() const { return result_; }
  void setResult(Cell* value) { result_ = value; }
  WalkerSelection* callbackSelection() const { return callback_; }
  void forgetCallbackSelection() { callback_ = nullptr; }

  void markMe() override;
  const char* describe() override;

 protected:
  void onRootChanged(DocRootNode* from) override;

 private:
  int walkContent(DocNode* node, uint32_t first, uint32_t limit, bool enter);
  int walkForward(DocNode* node, uint32_t first, uint32_t limit);
  int walkBackward(DocNode* node, uint32_t first, uint32_t limit);
  int walkChild(DocNode* node, DocNode*& child, int& answer);
  // Sends the message with the callback selection on the walker's place.
  int sendCallback(Cell* message);
  WalkerSelection& freshCallbackSelection();

  // False once the walker is deleted; a walk keeps its own reference.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Cell* result_ = nullptr;
  WalkerSelection* callback_ = nullptr;
  bool constrain_ = false;
  bool backward_ = false;
  char description_[340] = {};
};
