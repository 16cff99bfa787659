// RulesCheckedView: the layer between the editing commands and the
// document model.  It owns the Document, asks the document's RulesChecker
// the permission questions for a given selection, and performs the
// structural edits through the Document's operations; commands call these
// operations only and never edit the tree directly.
//
// Every test answers 0 refused, 1 allowed because the user turned rules
// checking off at the prompt (checking is then off, through
// toggleRulesChecking), or 2 allowed (also when checking is off, and with
// the answer the test names for a document without rules).  A failure
// inside a test allows the edit: the checker never blocks an edit because
// it failed.  Every structural edit (and exchanging attributes) clears the
// document's validated flag.
//
// The document window builds on this class and replaces the window side
// below (the selection, the update bracket, the redisplay): here the
// selection is a location the document's root keeps up to date across
// edits, and the bracket and the redisplay do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/editing/document_object.h"

class DocLocation;
class DocNode;
class DocRootNode;
class Document;
class ElementNode;
class RulesChecker;
class TagStringParser;

class RulesCheckedView : public DocumentObject {
 public:
  RulesCheckedView();
  // Copies the document (a deep copy) and attaches the copy.
  RulesCheckedView(const RulesCheckedView& other);
  RulesCheckedView& operator=(const RulesCheckedView&) = delete;
  ~RulesCheckedView() override;

  // Attaches the document (owned from now on) and makes this view the
  // owning view of its checker; the selection becomes a caret at the start.
  virtual void setDocument(Document* document);
  Document* document() const { return document_; }
  bool hasRules() const;

  // ---- tests ----
  virtual int canDelete(const DocLocation& selection, int command, bool ask);
  virtual int canInsert(const DocLocation& selection, int element, bool ask);
  virtual int canPaste(const DocLocation& selection, Document* fragment, bool ask);
  // Allowed for a typing answer of 1 or 2; `blank` is set for 2.
  virtual int canTypeText(const DocLocation& selection, int character, bool* blank, bool ask);
  virtual int canSurround(const DocLocation& selection, int element, bool ask);
  virtual int canSurroundWithMarkedSection(const DocLocation& selection, int status, bool ask);
  // An entity or character reference at the selection (for the command).
  virtual int canInsertReference(const DocLocation& selection, int command, bool ask);
  // A comment, processing instruction or marked section at the selection.
  virtual int containerTakesElements(const DocLocation& selection, bool ask);
  // The selection is a caret at the start of the element.
  virtual int canReplace(DocNode& element, int elementId, bool ask);
  virtual int canMove(const DocLocation& source, const DocLocation& destination, bool ask);
  // Element -1: the same element as the one split.
  virtual int canSplit(const DocLocation& selection, int element, bool ask);
  // The predecessor need not be the same element.
  virtual int canJoin(const DocLocation& selection, bool ask);
  virtual int canRemoveTags(const DocLocation& selection, bool ask);
  // A delete of a range that takes all the content of an element whose
  // content model needs some would leave that element invalid: the range
  // grows to cover the element itself, and on upwards while that empties
  // its parent the same way.  Only while rules checking is on.
  void widenToEmptiedElements(DocLocation& range);

  // ---- edits ----
  // Exchanges the range with the fragment's range (the content of another
  // document); doing it twice restores both.  Selects the mapped location
  // when given, else the range.
  virtual void swapWithFragment(DocLocation& range, DocLocation& fragmentRange, Document* fragment,
                                DocLocation* mapped);
  // Inserts a copy of the fragment's content; the location then covers it.
  // Answers the ids of the general entity declarations the insertion added.
  virtual std::vector<uint16_t> insertDocument(DocLocation& location, Document* fragment);
  // The node at `node` leaves the fragment and wraps the range; the range
  // then covers the node's content (its node is the wrapper), and the node
  // is selected.
  virtual void rewrapRange(DocLocation& range, DocLocation& node, Document* fragment);
  // The node at `location` is removed keeping its content in place, the
  // emptied node going to the start of `other` in the fragment; `result`
  // (when given) becomes the range of the former content.
  virtual void unwrapNode(DocLocation* result, DocLocation& location, DocLocation& other, Document* fragment);
  // The node at `node` (in the fragment) and the node at `location` change
  // places, each keeping the other's content; doing it twice restores
  // both.
  virtual void replaceNode(DocLocation& location, DocLocation& node, Document* fragment);
  // The range's content moves to the target, which then covers it.
  virtual void moveRange(DocLocation& source, DocLocation& target);
  // The node of `location` is split at its start, the second half becoming
  // the node at `node` (taken out of the fragment).
  virtual void splitWith(DocLocation& location, DocLocation& node, Document* fragment);
  // The node of `location` is joined with its previous sibling, the emptied
  // node going to the start of `other` in the fragment.
  virtual void joinWithPrevious(DocLocation& location, DocLocation& other, Document* fragment);
  // Wraps the range with the node (taken over, empty).
  virtual void wrapRangeWithNode(DocLocation& range, DocNode* node);
  virtual void insertNodeAt(DocLocation& location, DocNode* node);
  virtual void insertCharAt(int character, DocNode* node, uint32_t offset);
  // Deletes the character at the offset and answers it (-1: none there).
  virtual int deleteCharAt(DocNode* node, uint32_t offset);
  // Swaps the two elements' attribute lists and their "empty by content
  // reference" flags; doing it twice restores both.
  virtual void exchangeAttributes(ElementNode& a, ElementNode& b);
  // The bracket of commands that make several edits: update, busy.
  virtual void beginEdit();
  virtual void endEdit();
  // Flips rules checking between off and on when the document has rules.
  virtual void toggleRulesChecking();

  // ---- the window side ----
  virtual DocLocation& selection();
  virtual void setSelection(const DocLocation& location);
  virtual void beginUpdate() {}
  virtual void endUpdate(bool /*redraw*/) {}
  virtual void redisplay() {}
  virtual bool showsIgnoredSections() const { return true; }
  // The structure pane follows the selection.
  virtual void followSelection() {}

  // The view's typed start-tag parser, made for the document on first use:
  // frees the previous items and parses the text as an element or entity
  // with nothing after it (TagStringParser::parse's answer).
  int parseTagString(const char* text);
  TagStringParser* tagParser() const { return tagParser_.get(); }

 protected:
  // Makes the selection for a newly attached document: a caret at the
  // start of the root.  A window replaces it with a location that also
  // steps through its views.
  virtual DocLocation* makeSelection(DocRootNode* root);

  // The single path from a test to the checker (see the header comment).
  // Asked with prompts while nobody answers questions (batch mode), the
  // test runs quietly: the batch answer would take "Turn rules off" and
  // report success for an edit the rules refuse.
  int checkWith(const DocLocation& selection, bool ask, int noRules, const std::function<bool(RulesChecker&)>& test);

 private:
  void attachSelection();
  void detachSelection();

  Document* document_ = nullptr;
  DocLocation* selection_ = nullptr;
  std::unique_ptr<TagStringParser> tagParser_;
};
