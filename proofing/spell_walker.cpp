#include "proofing/spell_walker.h"

#include <algorithm>
#include <cstring>

#include "app/settings/app_settings.h"
#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "document/tree/view_walker.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/word_detection.h"
#include "proofing/spell_error_reporter.h"
#include "proofing/spelling_setup.h"
#include "proofing/stop_lists.h"
#include "views/docwindow/doc_view.h"

namespace {

// The detection's token kinds that name a word to report; repeated words,
// a missing capital after a sentence end and the like pass.
bool is_candidate_kind(int kind) {
  switch (kind) {
    case 10: case 11: case 17: case 22: case 23: case 29: case 32: case 36: case 38: return true;
    default: return false;
  }
}

// The engine check of the walker: an empty or too long word is no failure.
void check_walker_error() {
  const int code = prox_error_code(0);
  if (code == kProxEmptyString || code == kProxTooLong) return;
  checkSpellEngineError();
}

// A Latin-1 letter above the ASCII range (the multiplication and division
// signs are no letters).
bool is_accented_letter(unsigned char c) { return c >= 0xC0 && c != 0xD7 && c != 0xF7; }

}  // namespace

SpellWalker::SpellWalker(DocView& window)
    : SpellWalkerLink(window.document() ? window.document()->root() : nullptr), window_(window) {}

SpellWalker::~SpellWalker() {
  removeMarker();
  // No engine call here: the mode flag alone names the restrictions.
  dropRestriction(spellRestriction_);
  dropRestriction(stopRestriction_);
}

ObjectBase* SpellWalker::clone() { return new DocLocation(*this); }

void SpellWalker::copyPosition(const DocLocation& other) { set(other.start(), other.end(), other.node()); }

void SpellWalker::setStopWordMode(bool on) {
  if (on)
    proxtop_use_stop_lists();
  else
    proxtop_use_dictionaries();
  checkSpellEngineError();
  stopWordMode_ = on;
}

DocLocation* SpellWalker::restriction() const { return stopWordMode_ ? stopRestriction_ : spellRestriction_; }

void SpellWalker::dropRestriction(ViewWalker*& restriction) {
  if (!restriction) return;
  restriction->attachToRoot(nullptr);
  delete restriction;
  restriction = nullptr;
}

void SpellWalker::setRestrictionToSelection(bool on) {
  ViewWalker*& restriction = modeRestriction();
  dropRestriction(restriction);
  if (!on) return;
  const DocLocation& selection = window_.selection();
  restriction = new ViewWalker(ViewWalker::fromLocation(selection, &window_, 0));
  restriction->attachToRoot(DocLocation::rootOf(selection.node()));
}

void SpellWalker::setRestricted(bool on) {
  restricted_ = on;
  if (on && !restriction()) setRestrictionToSelection(true);
}

bool SpellWalker::isOutsideRestriction() const {
  const DocLocation* r = restriction();
  if (!r) return true;
  if (node() == r->node() && start() >= r->start() && end() <= r->end()) return false;
  if (r->containsNode(node())) return false;
  const bool overlap = node() == r->node() && start() < r->end() && end() > r->start();
  return !(overlap && end() <= r->end());
}

void SpellWalker::extendRestriction() {
  DocLocation* r = restriction();
  if (!restricted_ || !r || node() != r->node() || !isOutsideRestriction()) return;
  r->set(std::min(start(), r->start()), std::max(end(), r->end()), r->node());
}

void SpellWalker::removeMarker() {
  if (!marker_) return;
  marker_->attachToRoot(nullptr);
  delete marker_;
  marker_ = nullptr;
}

bool SpellWalker::findNext() {
  found_ = false;
  if (!node()) return false;
  if (restricted_) {
    if (isOutsideRestriction()) return false;
    DocLocation* r = restriction();
    DocNode* was_node = node();
    const uint32_t was_start = start(), was_end = end();
    const bool bounded = node() == r->node();
    set(end(), bounded ? r->end() : end(), node());
    scanText(bounded, false, false, true);
    if (!found_) set(was_start, was_end, was_node);
    return found_;
  }
  marker_ = new DocLocation(*this);
  marker_->attachToRoot(DocLocation::rootOf(node()));
  catch_frame(
      [&] {
        set(end(), end(), node());
        scanText(false, false, false, true);
        if (found_) return;
        wrapping_ = true;
        markerEntered_ = false;
        set(0, 0, DocLocation::rootOf(marker_->node()));
        scanText(false, false, false, true);
        wrapping_ = false;
      },
      [&] {
        // The failure travels on once the marker is gone.
        wrapping_ = false;
        removeMarker();
      });
  wrapping_ = false;
  removeMarker();
  return found_;
}

int SpellWalker::onEnterNode(DocNode* node) {
  if (wrapping_) markerEntered_ = marker_ && node == marker_->node();
  return DocLocation::onEnterNode(node);
}

bool SpellWalker::onLeaveNode(DocNode* node) {
  if (wrapping_ && markerEntered_) return false;
  return DocLocation::onLeaveNode(node);
}

bool SpellWalker::isCandidate(const char* word, std::size_t length, int kind) {
  if (!is_candidate_kind(kind)) return false;
  if (!stopWordMode_) return true;
  return isStopWord(std::string(word, length).c_str());
}

// Runs the detection over the piece: true with the first candidate's
// offset and size in the piece.
bool SpellWalker::checkPiece(const char* piece, std::size_t length, std::size_t& offset, std::size_t& size) {
  prox_begin_call();
  if (detect_begin(piece, length) != 0) {
    check_walker_error();
    return false;
  }
  for (;;) {
    int kind = 0;
    std::size_t consumed = 0;
    if (detect_next_token(&offset, &size, &kind, &consumed) != 0) {
      check_walker_error();
      return false;
    }
    if (size == 0 || offset >= length) return false;
    if (isCandidate(piece + offset, std::min(size, length - offset), kind)) {
      size = std::min(size, length - offset);
      return true;
    }
  }
}

bool SpellWalker::onTextRun(const char*, uint32_t length) {
  if (restricted_ && isOutsideRestriction()) {
    found_ = false;
    return false;
  }
  // The run read where it stands in the node's text (the walk may hand a
  // copy), always as a bounded range; the segment is the node's text after
  // the last child before the run.
  const char* base = static_cast<TextNode*>(node())->text().data();
  const uint32_t run_start = start();
  const char* text = base + run_start;
  const char* run_end = text + length;
  const char* segment = text;
  while (segment > base && segment[-1] != '\0') --segment;
  const char* p = firstWordStart(segment, text, run_end);
  if (!p || p >= run_end) return true;
  const std::size_t piece_length = static_cast<std::size_t>(run_end - p);
  std::size_t offset = 0, size = 0;
  bool hit;
  if (is_accented_letter(static_cast<unsigned char>(run_end[-1]))) {
    // The detection ends a word only at a following character: a copy
    // with a space appended, never a character written into the tree.
    std::string copy(p, piece_length);
    copy += ' ';
    hit = checkPiece(copy.c_str(), piece_length, offset, size);
  } else {
    hit = checkPiece(p, piece_length, offset, size);
  }
  if (!hit) return true;
  const auto word_start = static_cast<uint32_t>(run_start + (p - text) + offset);
  set(word_start, word_start + static_cast<uint32_t>(size), node());
  found_ = true;
  if (restricted_ && isOutsideRestriction()) {
    set(run_start, run_start, node());
    found_ = false;
  }
  return false;
}

// Where checking starts in a run: a run of hyphens is passed over, a run
// beginning with an apostrophe skips the word it ends, and a run starting
// inside a word skips the rest of it.
const char* SpellWalker::firstWordStart(const char* segment, const char* p, const char* end) const {
  if (*p == '-') {
    while (p < end && *p == '-') ++p;
    if (p < end && !tokenizer_.isWordCharAt(segment, p, end)) p = tokenizer_.nextWordStart(p, end);
    return p;
  }
  if (*p == '\'') {
    while (p < end && tokenizer_.isWordCharAt(segment, p, end)) ++p;
    return p < end ? tokenizer_.nextWordStart(p + 1, end) : p;
  }
  // A word after hyphens counts as begun: the tokenizer joins the hyphens
  // to it, and a restriction starting at the word must check it.
  const bool after_hyphen = p > segment && p[-1] == '-' && tokenizer_.isWordCharAt(segment, p, end);
  return after_hyphen || tokenizer_.isWordStartAt(segment, p, end) ? p : tokenizer_.nextWordStart(p, end);
}

bool SpellWalker::isKnownWord(const char* word) {
  int found = 0;
  proxtop_check_word(word, static_cast<int>(std::strlen(word)), &found);
  check_walker_error();
  return found != 0;
}

std::vector<std::string> SpellWalker::suggestions(const char* word) {
  const char* const* list = nullptr;
  proxtop_suggest(word, static_cast<int>(std::strlen(word)), &list);
  check_walker_error();
  std::vector<std::string> out;
  for (; list && *list; ++list) out.emplace_back(*list);
  return out;
}

void SpellWalker::addSessionWord(const char* word) {
  proxtop_add_session_word(word);
  check_walker_error();
}

void SpellWalker::createUserDictionary(const char* name, const char* directory) {
  proxtop_create_user_dictionary(name, directory);
  check_walker_error();
}

void SpellWalker::useUserDictionary(const char* path) {
  app_settings().user_dict = path;
  setrc("user_dict", path);
  loadUserDictionarySetting();
}

bool SpellWalker::isStopWord(const char* word) {
  groupCursor_ = -1;
  foundGroup_ = -1;
  StopListTable* table = stop_list_table();
  if (!table) return false;
  for (int i = 0; i < table->size(); ++i) table->at(i).rewind();
  for (int i = 0; i < table->size(); ++i) {
    if (!table->at(i).contains(word)) continue;
    stopWord_ = word;
    foundGroup_ = i;
    return true;
  }
  return false;
}

bool SpellWalker::nextStopReplacement(std::string& out) {
  StopListTable* table = stop_list_table();
  if (!table || table->size() == 0 || (groupCursor_ == -1 && foundGroup_ == -1)) return false;
  if (groupCursor_ == -1) {
    groupCursor_ = foundGroup_;
    table->at(groupCursor_).rewind();
  }
  char word[kProxDeleteLimit * 2];
  while (groupCursor_ < table->size()) {
    StopListGroup& group = table->at(groupCursor_);
    while (group.nextWord(word, sizeof word))
      if (stopWord_ != word) {
        out = word;
        return true;
      }
    do {
      ++groupCursor_;
    } while (groupCursor_ < table->size() && !table->at(groupCursor_).contains(stopWord_.c_str()));
    if (groupCursor_ < table->size()) table->at(groupCursor_).rewind();
  }
  groupCursor_ = -1;
  foundGroup_ = -1;
  return false;
}
