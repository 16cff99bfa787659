// The input stack: sources of text with the look-ahead in front of them,
// line counting, record ends, Ctrl-Z and entity ends.
#include "sgml/sgml_parser.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kInitialStack = 10;
constexpr int kStackGrowth = 2;
}  // namespace

void SgmlParser::createInputStack() {
  sources_.clear();
  sources_.reserve(kInitialStack);
  stackCapacity_ = kInitialStack;
  refreshFrontSource();
}

void SgmlParser::freeInputStack() {
  rawName();  // copied out before the texts go
  sources_.clear();
  stackCapacity_ = 0;
  refreshFrontSource();
}

void SgmlParser::pushInputSource(const char* text, std::size_t length, bool entityEnd,
                                 bool ownLines) {
  if ((!text || length == 0) && !entityEnd) return;
  InputSource source;
  source.text = text ? text : "";
  source.length = text ? length : 0;
  source.entityEnd = entityEnd;
  source.ownLines = ownLines;
  moveLookAheadToSources();
  pushSource(std::move(source));
}

void SgmlParser::pushOwnedInputSource(std::string text, bool entityEnd, bool ownLines) {
  if (text.empty() && !entityEnd) return;
  InputSource source;
  source.owned = std::make_unique<std::string>(std::move(text));
  source.text = source.owned->data();
  source.length = source.owned->size();
  source.entityEnd = entityEnd;
  source.ownLines = ownLines;
  moveLookAheadToSources();
  pushSource(std::move(source));
}

void SgmlParser::pushSource(InputSource&& source) {
  if (stackCapacity_ == 0) createInputStack();
  if (static_cast<int>(sources_.size()) >= stackCapacity_) stackCapacity_ += kStackGrowth;
  source.savedLine = line_;
  if (source.ownLines) line_ = 1;
  if (!source.verbatim) {
    if (sources_.empty()) {
      documentBase_ += static_cast<long>(source.length);
      continueRecordEnd(source);
    }
    recordEndPartner_ = 0;
  }
  sources_.push_back(std::move(source));
  refreshFrontSource();
}

// Characters looked at before a new source is pushed are read after it:
// they become sources of their own below it, in reading order.  An entity
// end among them splits them, so that what was pushed back after it stays
// readable before it; the replayed end does not close an entity again.
void SgmlParser::moveLookAheadToSources() {
  if (lookAhead_.empty()) return;
  std::vector<InputSource> pieces;  // in reading order
  InputSource piece;
  piece.owned = std::make_unique<std::string>();
  for (auto it = lookAhead_.rbegin(); it != lookAhead_.rend(); ++it) {
    if (*it >= 0) {
      piece.owned->push_back(static_cast<char>(*it));
      continue;
    }
    if (*it != kEndOfEntity) continue;  // an end of input pushed back: dropped
    piece.markerOnly = true;
    pieces.push_back(std::move(piece));
    piece = InputSource{};
    piece.owned = std::make_unique<std::string>();
  }
  if (!piece.owned->empty()) pieces.push_back(std::move(piece));
  lookAhead_.clear();
  refreshFrontSource();
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    it->verbatim = true;
    it->text = it->owned->data();
    it->length = it->owned->size();
    pushSource(std::move(*it));
  }
}

bool SgmlParser::popInputSource() {
  if (sources_.empty()) return false;
  bool entityEnd = sources_.back().entityEnd;
  if (sources_.size() > 1) line_ = sources_.back().savedLine;  // the document keeps its count
  rawName();  // copied out before the text goes
  sources_.pop_back();
  lookAhead_.clear();
  refreshFrontSource();
  if (sources_.empty()) freeInputStack();
  return entityEnd;
}

void SgmlParser::pushEntityInput(const char* text, std::size_t length, bool ownLines) {
  pushInputSource(text, length, true, ownLines);
}

void SgmlParser::startDocumentInput(const char* text, std::size_t length) {
  lookAhead_.clear();
  refreshFrontSource();
  line_ = 1;
  documentBase_ = 0;
  lineFeeds_ = 0;
  inputEnded_ = false;
  recordEndPartner_ = 0;
  pushInputSource(text, length, false, false);
}

bool SgmlParser::askForMoreInput() {
  if (inputEnded_) return false;
  callHook(parser_hooks().import.readMoreInput);
  return !sources_.empty() && !abortPending_;
}

// The next character of the top source (not exhausted), consumed or not.
int SgmlParser::readFromSource(InputSource& s, bool consume) {
  int raw = static_cast<unsigned char>(s.text[s.position]);
  if (s.verbatim) {
    if (consume) ++s.position;
    return raw;
  }
  bool atDocument = sources_.size() == 1;
  if (raw == kCtrlZ) {
    if (consume) {
      s.position = s.length;  // the rest of this text is not read
      if (atDocument) inputEnded_ = true;
    }
    return kEndOfInput;
  }
  if (raw == kLineFeed && s.afterCr) {  // the LF of a record end
    if (consume) {
      ++s.position;
      s.afterCr = false;
      if (atDocument) ++lineFeeds_;
    }
    return kLineFeed;
  }
  if (raw != kCarriageReturn && raw != kLineFeed) {
    if (consume) {
      ++s.position;
      s.afterCr = false;
    }
    return raw;
  }
  if (!consume) return kCarriageReturn;
  return readRecordEnd(s, raw, atDocument);
}

// LF, CR LF and CR each end one record and count one line.
int SgmlParser::readRecordEnd(InputSource& s, int raw, bool atDocument) {
  if (atDocument || s.ownLines) ++line_;
  if (!strictMode()) {
    ++s.position;
    if (raw == kLineFeed && atDocument) ++lineFeeds_;
    int partner = raw == kCarriageReturn ? kLineFeed : kCarriageReturn;
    if (s.position < s.length && static_cast<unsigned char>(s.text[s.position]) == partner) {
      ++s.position;
      if (partner == kLineFeed && atDocument) ++lineFeeds_;
    } else if (s.position == s.length && atDocument) {
      recordEndPartner_ = partner;  // it may begin the next piece
    }
    s.afterCr = false;
    return kCarriageReturn;
  }
  // Strict: the CR now and the LF next; a lone LF stays unread for that.
  if (raw == kCarriageReturn) ++s.position;
  s.afterCr = true;
  if (raw == kCarriageReturn && s.position == s.length && atDocument) recordEndPartner_ = kLineFeed;
  return kCarriageReturn;
}

// A new piece of the document text: a record end that ended the last
// piece takes its partner from the start of this one (lenient), or reads
// its LF as the LF of a record end (strict).
void SgmlParser::continueRecordEnd(InputSource& source) {
  int partner = recordEndPartner_;
  recordEndPartner_ = 0;
  if (partner == 0 || source.length == 0 || static_cast<unsigned char>(source.text[0]) != partner) return;
  if (strictMode()) {
    source.afterCr = true;
    return;
  }
  source.position = 1;
  if (partner == kLineFeed) ++lineFeeds_;
}

// The top source is exhausted.  Consuming: close and pop it (an entity's
// end reads as -2 once); looking: answer -2 at an entity's end without
// popping.  `again` asks the caller to read from the source below.
int SgmlParser::finishExhaustedSource(bool consume, bool& again) {
  InputSource& s = sources_.back();
  again = false;
  bool entity = s.entityEnd;
  bool marker = s.markerOnly;
  if (!consume && (entity || marker)) return kEndOfEntity;
  if (!consume) {
    popInputSource();
    again = true;
    return 0;
  }
  if (s.ownLines && entity) closeEntitySet();
  popInputSource();
  if (entity) {
    callHook(parser_hooks().entities.entityEnded);
    return kEndOfEntity;
  }
  if (marker) return kEndOfEntity;
  again = true;
  return 0;
}

int SgmlParser::readNextChar() {
  for (;;) {
    if (abortPending_) return kEndOfInput;
    if (!lookAhead_.empty()) {
      int c = lookAhead_.back();
      lookAhead_.pop_back();
      if (lookAhead_.empty()) refreshFrontSource();
      return c;
    }
    if (sources_.empty()) {
      if (!askForMoreInput()) return kEndOfInput;
      continue;
    }
    InputSource& s = sources_.back();
    if (!sourceExhausted(s)) return readFromSource(s, true);
    bool again = false;
    int c = finishExhaustedSource(true, again);
    if (!again) return c;
  }
}

int SgmlParser::readPeekChar() {
  for (;;) {
    if (abortPending_) return kEndOfInput;
    if (!lookAhead_.empty()) return lookAhead_.back();
    if (sources_.empty()) {
      if (!askForMoreInput()) return kEndOfInput;
      continue;
    }
    InputSource& s = sources_.back();
    if (!sourceExhausted(s)) return readFromSource(s, false);
    bool again = false;
    int c = finishExhaustedSource(false, again);
    if (!again) return c;
  }
}

void SgmlParser::pushBackChar(int c) {
  lookAhead_.push_back(c);
  frontSource_ = nullptr;
}

void SgmlParser::pushBackString(const char* text, std::size_t length) {
  for (std::size_t i = length; i > 0; --i) lookAhead_.push_back(static_cast<unsigned char>(text[i - 1]));
  if (!lookAhead_.empty()) frontSource_ = nullptr;
}

std::size_t SgmlParser::readPlainData(std::string& out, std::size_t limit) {
  InputSource* s = plainSource();
  if (!s) return 0;
  const char* text = s->text + s->position;
  std::size_t n = std::min(limit, s->length - s->position);
  std::size_t i = 0;
  constexpr std::uint16_t kNotPlain = charclass::kStop | charclass::kRecordChar | charclass::kNonSgml;
  while (i < n && !classes_.is(static_cast<unsigned char>(text[i]), kNotPlain)) ++i;
  if (i == 0) return 0;
  out.append(text, i);
  s->passOver(i);
  return i;
}

// A keyword of plain characters wholly inside the top source is compared
// in place: a mismatch leaves the input as reading and pushing back would.
// Otherwise the characters are read one by one and pushed back on a
// mismatch (those read equal the keyword's start).
int SgmlParser::matchStringSlow(const char* keyword, std::string* matched) {
  std::size_t i = 0;
  for (; keyword[i]; ++i) {
    int c = nextChar();
    if (c != static_cast<unsigned char>(keyword[i])) {
      pushBackChar(c);
      pushBackString(keyword, i);
      return 0;
    }
  }
  if (matched) matched->assign(keyword, i);
  return static_cast<int>(i);
}

bool SgmlParser::peekAfterStringSlow(const char* keyword, int& after) {
  std::size_t length = static_cast<std::size_t>(matchString(keyword));
  if (length == 0) return false;
  after = peekChar();
  pushBackString(keyword, length);
  return true;
}

long SgmlParser::inputOffset() const {
  if (sources_.empty()) return documentBase_;
  const InputSource& document = sources_.front();
  long remaining = static_cast<long>(document.length - document.position);
  if (sources_.size() == 1) return documentBase_ - remaining - static_cast<long>(lookAhead_.size());
  return documentBase_ - remaining;
}

const char* SgmlParser::documentPosition() const {
  if (sources_.empty()) return nullptr;
  const InputSource& document = sources_.front();
  if (sources_.size() > 1) return document.text + document.position;
  std::size_t back = std::min(lookAhead_.size(), document.position);
  return document.text + document.position - back;
}

long SgmlParser::inputAvailable() const {
  if (sources_.empty()) return 0;
  const InputSource& document = sources_.front();
  return static_cast<long>(document.length - document.position);
}

bool SgmlParser::checkInputIntegrity() const {
  if (static_cast<int>(sources_.size()) > stackCapacity_) return false;
  if (sources_.empty() != (stackCapacity_ == 0)) return false;
  for (const InputSource& s : sources_) {
    if (!s.text || s.position > s.length) return false;
    if (s.owned && (s.text != s.owned->data() || s.length != s.owned->size())) return false;
    if (s.markerOnly && !s.verbatim) return false;
  }
  return modeDepth_ >= 0 && line_ >= 1;
}
