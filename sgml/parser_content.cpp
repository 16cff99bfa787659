// The content of elements: the token reader, the content loop, character
// data with its record ends, references and markup in content, and the
// text of CDATA and RCDATA elements.
//
// Record ends (strict parses, and lenient ones with OMITTAG, outside the
// content the host keeps whole: htmlKeepsRecordEnds) follow the
// standard's rules: the first one of an element before any record start,
// data or proper subelement is a separator, and so is one that ends a line
// of markup alone (a comment, a processing instruction, an included
// element).  Any other is data, but for the last of its element: each is
// held until data, a proper subelement or another record end shows that it
// was not the last, and dropped when the element ends first.
#include <algorithm>
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/parser_hooks.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr std::size_t kDataPiece = 511;
enum Follow { kAny, kNameStart, kNameOrDigit, kDeclStart, kMdc, kNameOrTagc, kNameOrTagcAlways };
}  // namespace

// Whether `c`, the character after a delimiter, lets the delimiter open
// its markup (`follow` says what must come next).
inline bool SgmlParser::delimiterFollows(int c, int follow) const {
  auto first = [&](Delim d) {
    const std::string& text = delimiter(d);
    return !text.empty() && c == static_cast<unsigned char>(text[0]);
  };
  switch (follow) {
    case kAny: return true;
    case kNameStart: return classes_.isNameStart(c);
    case kNameOrDigit: return classes_.isNameStart(c) || classes_.isDigit(c);
    case kNameOrTagc: return classes_.isNameStart(c) || (shorttag() && first(Delim::TAGC));
    case kNameOrTagcAlways: return classes_.isNameStart(c) || first(Delim::TAGC);
    case kMdc: return first(Delim::MDC);
    case kDeclStart: return classes_.isNameStart(c) || c == '-' || first(Delim::MDC) || first(Delim::DSO);
  }
  return false;
}

// Matches `role` here and gives it back: true when it opens its markup.
// Inline: the content token reader asks it for every markup character.
inline bool SgmlParser::delimiterHere(Delim role, int follow) {
  const std::string& text = delimiter(role);
  int c = 0;
  if (text.empty() || !peekAfterString(text.c_str(), c)) return false;
  return delimiterFollows(c, follow);
}

int SgmlParser::nextContentToken() {
  const InputSource* knownSource = knownToken_.source;
  knownToken_.source = nullptr;
  if (contentModel_.pendingEndTag != -1 || endImplied_ || readEnd_ != -2) return kTokEndTag;
  if (pendingStartTag_ != -1 || impliedStart_ != -1) return kTokStartTag;
  if (pendingEntityReference_) return kTokEntityRef;
  if (parser_hooks().import.contentTokenHook) return hostContentToken();
  if (knownSource) {  // set only without a host hook
    const InputSource* s = plainSource();
    if (s == knownSource && s->text == knownToken_.text && s->position == knownToken_.position &&
        sources_.size() == knownToken_.depth)
      return knownToken_.token;
  }
  return tokenHere();
}

// The host may take input (and push some back) before the token is
// recognised; 14 asks to be called again, any other answer lets the usual
// recognition run.
int SgmlParser::hostContentToken() {
  for (int guard = 0; guard < 1000 && !abortPending_; ++guard)
    if (callHook(parser_hooks().import.contentTokenHook) != 14) break;
  return tokenHere();
}

int SgmlParser::tokenHere() {
  int c = peekChar();
  if (c == kEndOfEntity) return kTokEntityEnd;
  if (c == kEndOfInput) return kTokEndOfInput;
  if (!classes_.isStop(c)) return kTokData;
  return markupToken(c);
}

// 1 when delimiter `d` stands at `text` (plain characters of a source
// that is verbatim or not, `room` of them) and `follow` accepts the
// character after it, 0 when not; -1 when that cannot be told in place.
inline int SgmlParser::delimiterInPlace(const std::string& d, int follow, const char* text, std::size_t room,
                                        bool verbatim) const {
  if (d.size() >= room) return -1;
  for (std::size_t i = 1; i < d.size(); ++i) {
    int t = static_cast<unsigned char>(text[i]);
    if (!isPlainInput(t)) return -1;
    if (t != static_cast<unsigned char>(d[i])) return 0;
  }
  int after = static_cast<unsigned char>(text[d.size()]);
  if (!verbatim && !isPlainInput(after)) after = after == kCtrlZ ? kEndOfInput : kCarriageReturn;  // as peekAfterString reads it
  return delimiterFollows(after, follow) ? 1 : 0;
}

// The token of markup that may start with the stop character `c`.  A
// delimiter not starting with `c` is not worth matching; one that stands
// in the top source with the character after it is compared in place.
int SgmlParser::markupToken(int c) {
  auto here = [&](Delim role, int follow) {
    const std::string& d = delimiter(role);
    if (d.empty() || static_cast<unsigned char>(d[0]) != c) return false;
    // The source is looked up for each delimiter: matching one by single
    // characters may have finished (and freed) the source that was on top.
    if (const InputSource* s = plainSource()) {
      int found = delimiterInPlace(d, follow, s->text + s->position, s->length - s->position, s->verbatim);
      if (found >= 0) return found == 1;
    }
    return delimiterHere(role, follow);
  };
  // "</>" is an end tag whatever SHORTTAG says: without it, error 65.
  if (here(Delim::ETAGO, kNameOrTagcAlways)) return kTokEndTag;
  if (here(Delim::STAGO, kNameOrTagc)) return kTokStartTag;
  if (here(Delim::ERO, kNameStart)) return kTokEntityRef;
  if (here(Delim::CRO, kNameOrDigit)) return kTokCharRef;
  if (here(Delim::MDO, kDeclStart)) return kTokMarkup;
  if (here(Delim::PIO, kAny)) return kTokPi;
  if (here(Delim::MSC, kMdc)) return kTokMsEnd;
  if (here(Delim::NET, kAny)) {
    for (const OpenLevel& level : contentModel_.stack())
      if (level.netEnabled) return kTokNet;
  }
  return kTokData;
}

// The hook gets the data in a string of its own (it may add more data);
// the room of the last one is kept for the next.
void SgmlParser::deliverData() {
  std::string piece = std::move(spareData_);
  piece.clear();
  piece.swap(data_);
  callHook(parser_hooks().application.characterData, piece.c_str(), static_cast<int>(piece.size()));
  spareData_ = std::move(piece);
}

// A strict parse reports a control character that the document character
// set leaves unused; the character stays in the data.
void SgmlParser::reportNonSgmlCharacter(int c) {
  sgmlError(sgml_err::kIncorrectCharacters,
            format_message_string("Non-SGML character number %1$s.", {std::to_string(c)}));
}

void SgmlParser::deliverHeldRecordEnd() {
  if (!recordEndHeld_) return;
  recordEndHeld_ = false;
  contentModel_.doTextTrans();
  data_ += static_cast<char>(kCarriageReturn);
  flushData();
}

// Data other than a run's (a reference's character or text) follows: a
// held record end was not the last.
void SgmlParser::noteContentData() {
  deliverHeldRecordEnd();
  flushData();
  elementDataSeen_ = true;
  lineContent_ = LineContent::kData;
}

bool SgmlParser::allowData() {
  if (impliedStart_ != -1 || pendingStartTag_ != -1 || endImplied_ || readEnd_ != -2 ||
      contentModel_.pendingEndTag != -1)
    return false;
  ContentModel& cm = contentModel_;
  if (!cm.stack().empty() && !cm.textNeedsCheck()) return true;
  if (!cm.stack().empty()) {
    bool known = false;
    int next = cm.matchInPlace(kPcdataTag, known);
    if (known && next != -1) {
      cm.noteTextTransition(next);
      return true;
    }
    if (!known && cm.matchesLeavingStack(kPcdataTag)) return true;
  }
  if (omittag()) {
    int implied = callHookOrOwn(parser_hooks().import.impliedStartTag, &hook_defaults::impliedStartTag,
                                static_cast<ElementIndex>(kPcdataTag));
    if (implied != -1) {
      impliedStart_ = static_cast<std::int16_t>(implied);
      return false;
    }
    if (!cm.stack().empty() && callHookOrOwn(parser_hooks().import.canOmitEndTag, &hook_defaults::canOmitEndTag,
                                             static_cast<ElementIndex>(kPcdataTag))) {
      endImplied_ = true;
      return false;
    }
  }
  if (cm.stack().empty()) return true;
  if (omittag() || (strictMode() && options_.contentCheckLevel > 0))
    cm.reportContentError(sgml_err::kTextNotAllowed, kPcdataTag);
  options_.strictMode = false;
  return true;
}

bool SgmlParser::readDataRun(bool recordEndPending) {
  bool holdRecordEnds = holdsRecordEnds();
  bool strict = strictMode();
  bool checking = contentModel_.textNeedsCheck();
  // A held record end goes in before the run's first character (or is
  // given up for the next held one).
  bool pending = recordEndPending;
  while (!abortPending_) {
    // Runs of plain characters go in whole, cut where the loop below cuts.
    std::size_t room = data_.size() < kDataPiece ? kDataPiece - data_.size() : 0;
    // A run stops at a character that needs the look below (or at the end
    // of the piece or of its source).
    if (!pending && !checking && readPlainData(data_, room) > 0 && data_.size() >= kDataPiece) {
      flushData();
      continue;
    }
    int c = 0;
    if (InputSource* s = plainSource(); s && isRecordEndHere(*s)) {
      c = readFromSource(*s, true);  // what peekChar and nextChar would read
      if (c == kCarriageReturn && strict) takeLineFeedOfRecordEnd();
    } else {
      c = peekChar();
      if (c < 0) break;
      if (classes_.isStop(c) && c != kCarriageReturn && c != kLineFeed) {
        // Nothing can be pending inside a run: without a host's token hook
        // the markup is recognised at once.
        int token = parser_hooks().import.contentTokenHook ? nextContentToken() : markupToken(c);
        if (token != kTokData) {
          // Without a host hook the content loop reads the same token here next.
          const InputSource* plain = plainSource();
          if (plain && !parser_hooks().import.contentTokenHook)
            knownToken_ = KnownToken{plain, plain->text, plain->position, sources_.size(), token};
          break;
        }
      }
      nextChar();
      if (strict && classes_.is(c, charclass::kNonSgml)) reportNonSgmlCharacter(c);
    }
    if (c == kLineFeed && strict) continue;
    if (c == kCarriageReturn && holdRecordEnds) {
      if (pending) data_ += static_cast<char>(kCarriageReturn);
      pending = true;
      continue;
    }
    if (pending) {
      data_ += static_cast<char>(kCarriageReturn);
      pending = false;
    }
    if (checking && contentModel_.doTextTrans()) checking = false;
    data_ += static_cast<char>(c);
    if (data_.size() >= kDataPiece) flushData();
  }
  flushData();
  return pending;
}

void SgmlParser::parseContentData() {
  if (!holdsRecordEnds()) {
    if (allowData()) readDataRun(false);
    return;
  }
  int c = peekChar();
  if (c == kLineFeed) {
    nextChar();
    return;
  }
  if (c == kCarriageReturn) {
    parseContentRecordEnd();
    return;
  }
  if (!allowData()) return;
  elementDataSeen_ = true;
  bool held = recordEndHeld_;
  recordEndHeld_ = false;
  recordEndHeld_ = readDataRun(held);
  lineContent_ = recordEndHeld_ ? LineContent::kNothing : LineContent::kData;
}

// A record end where no data run reads it (after markup, a reference or a
// subelement, or at the start of the element).
void SgmlParser::parseContentRecordEnd() {
  nextChar();
  recordEndInContent();
  // A host's token hook sees the LF as the content loop would.
  if (strictMode() && !parser_hooks().import.contentTokenHook) takeLineFeedOfRecordEnd();
}

// A record end just read in content, by the rules above.  One that ends a
// line of markup while another is held is no separator for the host: a
// host that keeps separators as text would have it before the held one,
// which it gets later, and write two line ends after the markup.
void SgmlParser::recordEndInContent() {
  bool separator = !elementDataSeen_ || lineContent_ == LineContent::kMarkup;
  if (!separator) {
    deliverHeldRecordEnd();  // this one follows it: it was not the last
    recordEndHeld_ = true;
  } else if (!recordEndHeld_) {
    char re[2] = {static_cast<char>(kCarriageReturn), 0};
    callHook(parser_hooks().import.separatorText, static_cast<const char*>(re));
  }
  // A record start follows; between top-level elements of a fragment a
  // record end stays a separator.
  if (contentModel_.innermostElement() >= 0) elementDataSeen_ = true;
  lineContent_ = LineContent::kNothing;
}

// After MDO: a comment or empty declaration, a marked section, USEMAP.
void SgmlParser::parseContentMarkup() {
  if (parseCommentDeclaration()) return;
  int status = parseMarkedSectionStart(!elementDataSeen_);
  if (status != -1) return;
  matchDelimiter(Delim::MDO);
  std::string keyword;
  readName(keyword, true);
  upperCaseString(keyword);
  if (keyword == "USEMAP") {
    skipUsemap();
    return;
  }
  sgmlError(sgml_err::kBadMarkupDeclaration, "Expected a comment or marked section start.");
  while (!abortPending_ && peekChar() >= 0 && !matchDelimiter(Delim::MDC)) nextChar();
}

void SgmlParser::parseContentReference() {
  // A lenient parse hands the reference to the host, which puts what it
  // stands for in its place: data, so a held record end goes in before it
  // (and one after it ends a line of data).
  if (!strictMode() && !pendingEntityReference_) noteContentData();
  EntityDescription* entity = readEntityReference();
  if (!entity) {
    if (!referenceConsumed_) {  // ERO that opens no reference is data
      if (allowData()) {
        noteContentData();
        data_ += static_cast<char>(nextChar());
        flushData();
      }
    }
    return;
  }
  switch (entity->kind) {
    case entity_kind::kNdata:
    case entity_kind::kExternalCdata:
    case entity_kind::kExternalSdata:
    case entity_kind::kCdata:
    case entity_kind::kSdata:
      if (!allowData()) {
        pendingEntityReference_ = entity;
        return;
      }
      noteContentData();
      callHook(parser_hooks().application.dataEntity, entity);
      return;
    case entity_kind::kProcessingInstruction:
      noteContentMarkup();
      callHook(parser_hooks().application.processingInstruction, static_cast<const char*>(entity->text ? entity->text : ""));
      return;
    case entity_kind::kSubdoc: sgmlError(sgml_err::kGeneralError, "SUBDOC entities not supported."); return;
    default: callHook(parser_hooks().entities.pushEntityText, entity); return;
  }
}

void SgmlParser::parseContentCharacterReference() {
  if (!allowData()) return;
  // A lenient parse hands the reference to the host (127 answers that it
  // did): data in its place, as for an entity reference.
  bool toHost = !strictMode();
  if (toHost) noteContentData();
  std::string text;
  int c = readCharacterReference(&text);
  if (c == kCharacterKept) {
    noteContentData();
    data_ += delimiter(Delim::CRO) + text;
    flushData();
    return;
  }
  if (toHost && c == 127) return;
  if (c < 0 || c == 127) return noteContentMarkup();
  noteContentData();
  contentModel_.textTransition(c);
}

// A start tag read in content, and the element it opens (answers whether
// it opened one): a proper subelement shows that a held record end was not
// the last; an included one leaves it held across itself.
bool SgmlParser::parseContentStart(int element) {
  bool included = contentModel_.isIncluded(element);
  if (!included) deliverHeldRecordEnd();
  flushData();
  bool seen = elementDataSeen_;  // the child's content has its own
  bool held = included && recordEndHeld_;
  LineContent line = included ? std::max(lineContent_, LineContent::kMarkup) : LineContent::kData;
  recordEndHeld_ = false;
  bool opened = startNextElement();
  if (opened) {
    bool keeps = htmlKeepsRecordEnds && htmlKeepsRecordEnds(contentModel_.innermostElement());
    recordEndsKept_ += keeps ? 1 : 0;
    parseElementContent();
    endCurrentElement();
    recordEndsKept_ -= keeps ? 1 : 0;
    // Between top-level elements of a fragment a record end stays a separator.
    elementDataSeen_ = seen || (!included && contentModel_.innermostElement() >= 0);
    lineContent_ = line;
  }
  recordEndHeld_ = held;
  return opened;
}

void SgmlParser::parseContent() {
  elementDataSeen_ = false;
  recordEndHeld_ = false;
  lineContent_ = LineContent::kNothing;
  while (!abortPending_) {
    if (contentModel_.contentType() == declared::kElement && !tagPending() && !pendingEntityReference_) {
      while (isSeparatorChar(peekChar())) nextChar();
    }
    int token = nextContentToken();
    switch (token) {
      case kTokStartTag: {
        int element = readStartOrImply(token);
        if (element == -1) {
          flushData();
          return;
        }
        if (element == -9) {
          noteContentMarkup();
          continue;
        }
        if (!parseContentStart(element)) continue;
        if (endImplied_ || contentModel_.pendingEndTag != -1) return;
        continue;
      }
      case kTokEndTag:
      case kTokNet:
        flushData();
        if (parseEndTag(token)) return;  // a held record end was the element's last
        noteContentMarkup();
        continue;
      case kTokData: parseContentData(); continue;
      case kTokPi:
        parseProcessingInstruction();
        noteContentMarkup();
        continue;
      case kTokMarkup:
        noteContentMarkup();
        parseContentMarkup();
        noteContentMarkup();  // a marked section's text may have ended its line
        continue;
      case kTokEntityRef: parseContentReference(); continue;
      case kTokMsEnd:
        if (!parseMarkedSectionEnd()) nextChar();
        noteContentMarkup();
        continue;
      case kTokCharRef: parseContentCharacterReference(); continue;
      case kTokEntityEnd: nextChar(); continue;
      case kTokEndOfInput: flushData(); return;
      default: sgmlError(sgml_err::kGeneralError, "UNKNOWN or bad token type."); return;
    }
  }
}

void SgmlParser::parseElementContent() {
  pushParseMode(ParseMode::Content);
  int type = contentModel_.contentType();
  switch (type) {
    case declared::kCdata: parseCdataContent(); break;
    case declared::kRcdata: parseRcdataContent(); break;
    case declared::kEmpty: break;
    case declared::kMixed:
    case declared::kElement:
    case declared::kAny:
    case declared::kAndGroup: parseContent(); break;
    default:
      sgmlError(sgml_err::kGeneralError, format_message_string("Unknown content type (%1$d) in doContent().", {type}));
  }
  popParseMode();
}

namespace {
// Does ETAGO (already matched) close the CDATA element `name`?
bool etagoClosesHere(SgmlParser& p, const std::string& name) {
  if (!p.htmlCdataEndRule) return p.charClasses().isNameStart(p.peekChar());
  std::string word;
  while (p.charClasses().isNameChar(p.peekChar()) && word.size() <= name.size()) word += static_cast<char>(p.nextChar());
  bool same = word.size() == name.size();
  for (std::size_t i = 0; same && i < word.size(); ++i) {
    int a = static_cast<unsigned char>(word[i]);
    int b = static_cast<unsigned char>(name[i]);
    if (p.namecaseGeneral()) {
      a = SgmlParser::toUpperAscii(p.foldCase(a));
      b = SgmlParser::toUpperAscii(p.foldCase(b));
    }
    same = a == b;
  }
  if (same && p.charClasses().isNameChar(p.peekChar())) same = false;
  p.pushBackString(word);
  return same;
}
}  // namespace

void SgmlParser::parseCdataContent() { parseTextElement(false); }
void SgmlParser::parseRcdataContent() { parseTextElement(true); }

// The text of a CDATA or RCDATA element up to the end tag that closes it.
// In a strict parse a record end right after the start tag is skipped and
// one right before the end tag dropped.
void SgmlParser::parseTextElement(bool rcdata) {
  const char* kind = rcdata ? "RCDATA" : "CDATA";
  int current = contentModel_.innermostElement();
  const char* currentName = callHook(parser_hooks().elements.elementName, static_cast<ElementIndex>(current));
  std::string name = currentName ? currentName : "";
  bool netEnabled = !contentModel_.stack().empty() && contentModel_.stack().back().netEnabled;
  bool strict = strictMode();
  int depth = openEntityDepth();
  if (strict && peekChar() == kCarriageReturn) nextChar();
  if (strict && peekChar() == kLineFeed) nextChar();
  bool pending = false;
  while (!abortPending_) {
    int c = peekChar();
    if (c == kEndOfInput) {
      flushData();
      endOfInputReported_ = true;
      sgmlError(sgml_err::kUnexpectedEndOfFile,
                format_message_string("End of file found before end tag of \"%1$s\" element.", {kind}));
      return;
    }
    if (c == kEndOfEntity && !rcdata) {
      nextChar();
      sgmlError(sgml_err::kBadEntityEnd, "An entity cannot end in CDATA content.");
      continue;
    }
    bool atOwnLevel = openEntityDepth() <= depth;
    if (atOwnLevel && matchDelimiter(Delim::ETAGO)) {
      bool closes = etagoClosesHere(*this, name);
      pushBackString(delimiter(Delim::ETAGO));
      if (closes) break;
      if (pending) data_ += static_cast<char>(kCarriageReturn);
      pending = false;
      for (std::size_t i = 0; i < delimiter(Delim::ETAGO).size(); ++i) data_ += static_cast<char>(nextChar());
      continue;
    }
    if (atOwnLevel && netEnabled && delimiterHere(Delim::NET, 0)) break;
    if (rcdata) {
      int ch = readTextSectionChar(true, depth, data_);
      if (ch == kEndOfInput) continue;
      if (ch == kEndOfEntity) continue;
      c = ch;
    } else {
      nextChar();
    }
    if (strict && c == kLineFeed) continue;
    if (strict && c == kCarriageReturn) {
      if (pending) data_ += static_cast<char>(kCarriageReturn);
      pending = true;
      continue;
    }
    if (pending) data_ += static_cast<char>(kCarriageReturn);
    pending = false;
    data_ += static_cast<char>(c);
    if (data_.size() >= kDataPiece + 1) flushData();
  }
  flushData();
}
