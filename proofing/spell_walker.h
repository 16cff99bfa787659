// SpellWalker: the location a document window keeps for the spelling and
// stop-word commands.  It moves through the document's text to the next
// word the engine's detection rejects (spelling) or the next word of a stop
// list (stop words), feeding each run of text to the detection as a
// bounded range: the document's text is never written, not even for a
// moment.
//
// Each mode keeps its own restriction, a view location in the root's
// watch list that edits keep valid; a restricted search never leaves it.
// An unrestricted search wraps: it walks from the walker to the end of the
// document and then from the start up to where it began, which a marker
// in the watch list keeps through the walk and which goes in every case.
// Engine failures raise the spelling failure (spell_error_reporter.h); an
// empty or too long word is not one.
#pragma once

#include <string>
#include <vector>

#include "document/tree/spell_walker_link.h"
#include "libnvlocal/text_tokenizer.h"

class DocView;
class ViewWalker;

class SpellWalker : public SpellWalkerLink {
 public:
  explicit SpellWalker(DocView& window);
  ~SpellWalker() override;

  // A plain copy of the position; the restrictions stay the walker's.
  ObjectBase* clone() override;

  void copyPosition(const DocLocation& other) override;
  void setStopWordMode(bool on) override;
  bool stopWordMode() const { return stopWordMode_; }
  // Drops the mode's restriction; `on` makes a new one from the window's
  // selection.
  void setRestrictionToSelection(bool on);
  void setRestricted(bool on);
  bool isRestricted() const override { return restricted_; }
  DocLocation* restriction() const override;
  bool isOutsideRestriction() const;
  void extendRestriction() override;

  // The next hit after the walker's range; true with the word selected in
  // the walker.
  bool findNext();

  static bool isKnownWord(const char* word);
  static std::vector<std::string> suggestions(const char* word);
  static void addSessionWord(const char* word);
  static void createUserDictionary(const char* name, const char* directory);
  static void useUserDictionary(const char* path);

  bool isStopWord(const char* word);
  // One replacement candidate for the current stop word a call: the words
  // of its group, then of each later group holding it, never itself.
  bool nextStopReplacement(std::string& out);

 protected:
  bool onTextRun(const char* text, uint32_t length) override;
  int onEnterNode(DocNode* node) override;
  bool onLeaveNode(DocNode* node) override;

 private:
  ViewWalker*& modeRestriction() { return stopWordMode_ ? stopRestriction_ : spellRestriction_; }
  void dropRestriction(ViewWalker*& restriction);
  void removeMarker();
  bool checkPiece(const char* piece, std::size_t length, std::size_t& offset, std::size_t& size);
  bool isCandidate(const char* word, std::size_t length, int kind);
  const char* firstWordStart(const char* segment, const char* p, const char* end) const;

  DocView& window_;
  TextTokenizer tokenizer_;
  bool found_ = false;
  ViewWalker* spellRestriction_ = nullptr;
  ViewWalker* stopRestriction_ = nullptr;
  bool restricted_ = false;
  bool stopWordMode_ = false;
  int groupCursor_ = -1;
  int foundGroup_ = -1;
  std::string stopWord_;
  DocLocation* marker_ = nullptr;
  bool wrapping_ = false;
  bool markerEntered_ = false;
};
