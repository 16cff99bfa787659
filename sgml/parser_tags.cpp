// Start tags, end tags and the decisions about which element opens or
// closes next: explicit tags, empty and unclosed tags (SHORTTAG), null end
// tags and the tags the content model or the host implies.
#include <algorithm>
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/parser_hooks.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr int kUndefinedElement = 4;
constexpr int kBadEndTag = 65;

std::string expected(const std::string& delimiter) {
  return format_message_string("Expected \"%1$s\".", {delimiter});
}

// The hook may answer null, and building a std::string from a null pointer is undefined, so null
// becomes an empty name in the message.
std::string nameOf(SgmlParser& p, int element) {
  const char* name = p.callHook(parser_hooks().elements.elementName, static_cast<ElementIndex>(element));
  return name ? name : "";
}
}  // namespace

// Everything below holds a decision or a piece of text kept between calls. For pendingStartTag_
// and impliedStart_ the value -1 means that nothing is waiting.
void SgmlParser::resetInstanceState() {
  pendingStartTag_ = -1;
  impliedStart_ = -1;
  endImplied_ = false;
  startTagNet_ = false;
  pendingHasAttributes_ = false;
  pendingAttributes_.entries.clear();
  defaultsOnly_ = pendingDefaults_ = nullptr;
  defaultAttributes_.clear();
  data_.clear();
  recordEndHeld_ = false;
  recordEndsKept_ = 0;
  elementDataSeen_ = false;
  // Nothing waiting is -2 here, because -1 is a real value: parseEndTag stores it for an empty end
  // tag.
  readEnd_ = -2;
  pendingConref_ = false;
  endOfInputReported_ = false;
}

// True while a start or an end has been decided but not yet carried out by startNextElement or
// endCurrentElement.
bool SgmlParser::tagPending() const {
  return pendingStartTag_ != -1 || impliedStart_ != -1 || endImplied_ || readEnd_ != -2 ||
         contentModel_.pendingEndTag != -1;
}

// What is left of a tag that cannot be used, up to its TAGC.
void SgmlParser::skipToTagEnd() {
  // The end of an entity or of the input stops the skip without being consumed, so a broken tag
  // cannot swallow what follows the entity it stands in.
  while (!abortPending_) {
    int c = peekChar();
    if (c == kEndOfInput || c == kEndOfEntity) return;
    if (matchDelimiter(Delim::TAGC)) return;
    nextChar();
  }
}

// Resolves a start tag without a name. With OMITTAG it repeats the innermost open element, so
// <li>a<>b makes another li pending; without it, the element closed last, as in <li>a</li><>. If
// there is neither, the document type element is used, and -9 is the answer when that is unknown
// too. A missing TAGC or a required attribute is reported, but the element still becomes pending.
int SgmlParser::emptyStartTagElement() {
  if (!matchDelimiter(Delim::TAGC)) sgmlError(sgml_err::kBadStartTag, expected(delimiter(Delim::TAGC)));
  int element = omittag() ? contentModel_.innermostElement() : contentModel_.lastClosedElement();
  if (element < 0) element = rules_.documentTypeElement();
  if (element < 0) return -9;
  if (const ElementRecord* r = rules_.element(element)) {
    for (int i = 0; i < r->attributeCount; ++i) {
      const AttributeDefinition* d = rules_.attribute(r->firstAttribute + i);
      if (d && d->defaultKind == default_kind::kRequired) {
        sgmlError(sgml_err::kBadStartTag,
                  format_message_string("Trying to replace an empty start-tag with <%1$s>, but that element has "
                                        "required attributes.",
                                        {nameOf(*this, element)}));
        break;
      }
    }
  }
  initAttributeList(pendingAttributes_, element);
  pendingHasAttributes_ = !pendingAttributes_.entries.empty();
  // With no shared defaults list set, openPendingStartTag hands over the list just built in
  // pendingAttributes_.
  pendingDefaults_ = nullptr;
  pendingConref_ = false;
  pendingStartTag_ = static_cast<std::int16_t>(element);
  return element;
}

// A tag's name of at most ParserRules::kWrittenNameMax plain characters
// standing whole in the top source, written as the parser's own element
// lookup found it before: its element, the name consumed.  -1 (nothing
// read) for any other name, where readTagName does the full work.
inline int SgmlParser::rememberedTagName(std::size_t& length) {
  InputSource* s = plainSource();
  if (!s) return -1;
  const char* text = s->text + s->position;
  std::size_t room = s->length - s->position;
  std::uint64_t written = 0;
  std::size_t n = scanShortName(text, room, written);
  // The name must end before the text does, because the character after it decides whether it is
  // complete. A name that runs to the last character is left to readTagName.
  if (n == 0 || n >= room || static_cast<int>(n) > quantity(Quantity::NAMELEN)) return -1;
  int after = static_cast<unsigned char>(text[n]);
  if (!isPlainInput(after) || classes_.is(after, charclass::kNameCharMask)) return -1;  // a record end, or longer
  int element = rules_.rememberedWrittenName(written, namecaseGeneral());
  // A replaced elementIndex hook must be asked for its own answer, which this shortcut would
  // bypass. Nothing has been consumed up to here, so each -1 leaves the whole name for
  // readTagName.
  if (element < 0 || rules_.sorted || parser_hooks().elements.elementIndex != &hook_defaults::elementIndex) return -1;
  takePlainName(n);
  length = n;
  return element;
}

// Only reports; the tag is used all the same. A length equal to its limit passes, and one overlong
// tag can draw both messages.
[[gnu::cold]] void SgmlParser::reportStartTagLength(int attributesLength, int tagLength) {
  if (attributesLength > quantity(Quantity::ATTSPLEN))
    sgmlError(sgml_err::kBadAttributeSpecList,
              format_message_string("Normalized length of attribute specification list is %1$d, which exceeds the "
                                    "maximum allowed (%2$d).",
                                    {attributesLength, quantity(Quantity::ATTSPLEN)}));
  if (tagLength > quantity(Quantity::TAGLEN))
    sgmlError(sgml_err::kBadStartTag,
              format_message_string("Length of start tag is %1$d characters which exceeds the maximum allowed (%2$d).",
                                    {tagLength, quantity(Quantity::TAGLEN)}));
}

// A start tag that TAGC does not close: NET (SHORTTAG), an unclosed tag
// before the next STAGO (SHORTTAG), or an error.
void SgmlParser::endStartTagWithoutTagc() {
  // A tag closed by NET, as in <b/text/, sets startTagNet_, which openPendingStartTag passes on
  // when the element is opened.
  if (shorttag() && matchDelimiter(Delim::NET)) {
    startTagNet_ = true;
  } else if (!(shorttag() && matchString(delimiter(Delim::STAGO).c_str()) > 0 &&
               (pushBackString(delimiter(Delim::STAGO)), true))) {
    sgmlError(sgml_err::kBadStartTag, expected(delimiter(Delim::TAGC)));
    skipToTagEnd();
  }
}

// After STAGO (still in the input).  A tag that cannot be used answers -9
// so that the content goes on.
int SgmlParser::parseStartTag() {
  // The count identifies the current tag for freshImplication, so it must change for each tag
  // read, usable or not.
  ++startTagsRead_;
  if (delimiter(Delim::STAGO).size() == 1)
    nextChar();  // the content token reader has seen it
  else
    matchDelimiter(Delim::STAGO);
  pushParseMode(ParseMode::Tag);
  startTagNet_ = false;
  if (!classes_.isNameStart(peekChar())) {
    int element = -9;
    if (shorttag())
      element = emptyStartTagElement();
    else
      sgmlError(sgml_err::kBadStartTag, "Expected an element name.");
    popParseMode();
    return element;
  }
  std::string name;
  std::size_t nameLength = 0;
  // On the quick path name stays empty. That is harmless, as name is used only in the message for
  // an undefined element, and that answer comes from readTagName.
  int element = rememberedTagName(nameLength);
  if (element < 0) element = readTagName(name, 0, nameLength);
  if (element == -1 || element == -9) {
    // -9: the host has taken the tag; what is left of it (and whatever the
    // host pushed back) is read on as content.
    if (element == -1) {
      sgmlError(kUndefinedElement,
                format_message_string("The element \"%1$s\" is not defined in the rules file.", {name}));
      skipToTagEnd();
    }
    popParseMode();
    return -9;
  }
  int length = parseAttributeSpecs(element, globalAttributes_, false);
  AttributeSpecList* defaultsOnly = defaultsOnly_;
  bool conref = conrefGiven_;
  // The tag's length is the name plus the normalized attributes: a name of 5 with attributes of 20
  // counts as 25 against TAGLEN.
  int tagLength = static_cast<int>(nameLength) + length;
  if (length > quantity(Quantity::ATTSPLEN) || tagLength > quantity(Quantity::TAGLEN))
    reportStartTagLength(length, tagLength);
  if (!takeTagc(tagcNext_)) endStartTagWithoutTagc();
  popParseMode();
  // The host is asked once the tag has been read through its close and before anything is made
  // pending, so an ignored tag leaves no element or attributes waiting.
  if (callHookOrOwn(parser_hooks().import.ignoreStartTag, &hook_defaults::ignoreStartTag,
                    static_cast<ElementIndex>(element)))
    return -9;
  const ElementRecord* r = rules_.element(element);
  // Three cases are told apart for openPendingStartTag: no attributes defined (no list), defaults
  // only (the shared list through pendingDefaults_), or a list of the tag's own, swapped into
  // pendingAttributes_.
  pendingHasAttributes_ = r && r->attributeCount > 0;
  pendingDefaults_ = pendingHasAttributes_ ? defaultsOnly : nullptr;
  if (pendingHasAttributes_ && !defaultsOnly)
    pendingAttributes_.swap(globalAttributes_);  // each keeps the other's room
  else
    pendingAttributes_.entries.clear();
  pendingConref_ = conref;
  pendingStartTag_ = static_cast<std::int16_t>(element);
  return element;
}

// An end tag where a start tag is expected: read and reported.
static void reportStrayEndTag(SgmlParser& p, int token) {
  // The results of the matches are not looked at, so a stray end tag with further errors in it
  // still gives a single message. The name is read without an element lookup, so defined and
  // undefined names are reported alike.
  if (token == SgmlParser::kTokNet) {
    p.matchDelimiter(Delim::NET);
    p.sgmlError(sgml_err::kInvalidElement);
    return;
  }
  p.matchDelimiter(Delim::ETAGO);
  std::string name;
  if (p.charClasses().isNameStart(p.peekChar())) p.readName(name, p.namecaseGeneral());
  p.skipSeparators();
  p.matchDelimiter(Delim::TAGC);
  if (name.empty())
    p.sgmlError(sgml_err::kInvalidElement);
  else
    p.sgmlError(sgml_err::kInvalidElement,
                format_message_string("The end tag \"%1$s\" is missing a matching start tag.", {name}));
}

// Answers the element to open next, -1 when no element starts here (the input is over, an end is
// implied or the token is unknown), or -9 when the token gave no usable start tag. A token of 0
// means that it is read here.
int SgmlParser::readStartOrImply(int token) {
  // An implied element goes first: it has to be open before the pending tag is tested inside it.
  if (impliedStart_ != -1) return impliedStart_;
  int element = pendingStartTag_;
  if (element == -1) {
    if (token == 0) token = nextContentToken();
    switch (token) {
      case kTokStartTag:
        element = parseStartTag();
        if (element < 0) return element;
        break;
      case kTokEndTag:
      case kTokNet: reportStrayEndTag(*this, token); return -9;
      case kTokData:
      case kTokPi:
      case kTokMarkup:
      case kTokEntityRef:
      case kTokCharRef:
      case kTokMsEnd:
        // allowData may settle the matter by implying a start or an end. With endImplied_ set
        // nothing is dropped, so the data is still there after the element has closed.
        if (!allowData() && impliedStart_ != -1) return impliedStart_;
        if (!endImplied_) {
          sgmlError(sgml_err::kBadStartTag, expected(delimiter(Delim::STAGO)));
          nextChar();  // the offending character is dropped so that the parse moves on
        }
        return -9;
      case kTokEntityEnd: nextChar(); return -9;
      case kTokEndOfInput: return -1;
      default: sgmlError(sgml_err::kGeneralError, "UNKNOWN or bad token type."); return -1;
    }
  }
  // The remedies are tried in order: take the element as it is, imply a start tag, imply the end
  // of the current element, then, outside strict mode, imply a container. If all fail, the element
  // is returned although the content model does not allow it.
  if (contentModel_.isAllowedHere(element)) return element;
  int implied = callHookOrOwn(parser_hooks().import.impliedStartTag, &hook_defaults::impliedStartTag,
                              static_cast<ElementIndex>(element));
  if (implied != -1 && freshImplication(implied)) {
    impliedStart_ = static_cast<std::int16_t>(implied);
    return implied;
  }
  // In strict mode an element that was just opened by implication is not closed again for the same
  // tag; the tag is then taken where it stands.
  if (!strictMode() || !contentModel_.lastEventImpliedStart) {
    if (callHookOrOwn(parser_hooks().import.canOmitEndTag, &hook_defaults::canOmitEndTag,
                      static_cast<ElementIndex>(element))) {
      // pendingStartTag_ is kept, so after the close the same tag is tested again one level
      // further out.
      endImplied_ = true;
      return -1;
    }
    if (!strictMode()) {
      implied = callHookOrOwn(parser_hooks().import.impliedContainer, &hook_defaults::impliedContainer,
                              static_cast<ElementIndex>(element));
      if (implied != -1 && freshImplication(implied)) {
        impliedStart_ = static_cast<std::int16_t>(implied);
        return implied;
      }
    }
  }
  return element;
}

// Whether opening `implied` for the pending start tag gets anywhere.  The
// same element implied again for the same tag was closed without taking
// it (the tag is excluded inside it, say) and would be implied and closed
// for ever: the tag is then taken where it stands.
bool SgmlParser::freshImplication(int implied) {
  // The list belongs to one start tag. If tag 7 implies element 12 twice, the second attempt is
  // refused; tag 8 clears the list and may imply 12 again.
  if (implications_.tag != startTagsRead_) {
    implications_.tag = startTagsRead_;
    implications_.elements.clear();
  }
  for (int known : implications_.elements)
    if (known == implied) return false;
  implications_.elements.push_back(implied);
  return true;
}

bool SgmlParser::startNextElement() {
  // A decided end must be carried out by endCurrentElement before anything new opens.
  if (endImplied_ || readEnd_ != -2 || contentModel_.pendingEndTag != -1) return false;
  // A tag that is already pending is opened without another test. A caller that wants implied
  // elements before it must call readStartOrImply first.
  if (impliedStart_ == -1 && pendingStartTag_ == -1) {
    int element = readStartOrImply();
    if (element < 0) return false;
  }
  if (impliedStart_ != -1) {
    int element = impliedStart_;
    impliedStart_ = -1;
    // This list lives only until the function returns, so it can serve openElement for the length
    // of the call. An element without attributes gets null.
    AttributeSpecList built;
    AttributeSpecList* defaults = rememberedDefaults(element);
    if (!defaults) {
      initAttributeList(built, element);
      if (!built.entries.empty()) defaults = &built;
    }
    contentModel_.openElement(element, defaults, false, false);
    // Read by readStartOrImply in strict mode. The pending start tag has not been touched and is
    // still to be opened.
    contentModel_.lastEventImpliedStart = true;
    return true;
  }
  openPendingStartTag();
  return true;
}

// Needs pendingStartTag_ to be set. The pending state is moved into locals and cleared before
// openElement, so that a tag read during that call is not overwritten afterwards.
void SgmlParser::openPendingStartTag() {
  int element = pendingStartTag_;
  pendingStartTag_ = -1;
  bool net = startTagNet_;
  startTagNet_ = false;
  AttributeSpecList* handed = pendingHasAttributes_ ? pendingDefaults_ : nullptr;
  pendingDefaults_ = nullptr;
  if (!pendingHasAttributes_ || handed) {  // nothing of the tag's own to hand over
    contentModel_.openElement(element, handed, net, pendingConref_);
    contentModel_.lastEventImpliedStart = false;
    return;
  }
  // The tag's list leaves pendingAttributes_, which the hook may fill again.
  AttributeSpecList attributes;
  attributes.swap(pendingAttributes_);
  contentModel_.openElement(element, &attributes, net, pendingConref_);
  contentModel_.lastEventImpliedStart = false;
  // The storage goes back only if the list is still empty; otherwise it holds attributes read in
  // the meantime, which the swap would lose.
  if (pendingAttributes_.entries.empty()) {  // the next tag reuses the room
    attributes.entries.clear();
    attributes.swap(pendingAttributes_);
  }
}

// Decides whether an end tag counts, without reporting. With OMITTAG it may name any open element:
// inside list, item, para, the tag </list> is kept and closes across levels. Without it only
// </para> is.
bool SgmlParser::keepEndTagLeniently(int element) {
  if (callHookOrOwn(parser_hooks().import.ignoreEndTag, &hook_defaults::ignoreEndTag,
                    static_cast<ElementIndex>(element)))
    return false;
  const auto& stack = contentModel_.stack();
  // With just two levels on the stack and an innermost element other than the document type's, any
  // end tag is accepted, whatever its name.
  if (stack.size() == 2 && stack.back().element != rules_.documentTypeElement()) return true;
  if (omittag()) {
    for (const OpenLevel& level : stack)
      if (level.element == element) return true;
    return false;
  }
  return contentModel_.innermostElement() == element;
}

// True means that the current element may be closed, not that a tag was read: the early returns
// leave the input alone and readEnd_ at -2. False means that this token closes nothing.
bool SgmlParser::parseEndTag(int token) {
  if (endImplied_ || readEnd_ != -2 || contentModel_.pendingEndTag != -1) return true;
  if (contentModel_.contentType() == declared::kEmpty && !contentModel_.stack().empty()) return true;
  if (token == kTokEndOfInput) return true;
  pushParseMode(ParseMode::Tag);
  // The destructor restores the parse mode on each of the many returns below.
  struct Pop {
    SgmlParser& p;
    ~Pop() { p.popParseMode(); }
  } pop{*this};
  if (token == kTokNet) {
    matchDelimiter(Delim::NET);
    const auto& stack = contentModel_.stack();
    // NET ends the innermost element that was opened with NET, not simply the innermost one. In
    // <b/x<i>y/ the search passes i and stores b in readEnd_.
    for (auto level = stack.rbegin(); level != stack.rend(); ++level) {
      if (level->netEnabled && level->element >= 0) {
        readEnd_ = level->element;
        return true;
      }
    }
    return false;
  }
  if (!matchDelimiter(Delim::ETAGO)) {
    sgmlError(kBadEndTag, expected(delimiter(Delim::ETAGO)));
    nextChar();
    return false;
  }
  if (matchDelimiter(Delim::TAGC)) {
    if (!shorttag()) {
      sgmlError(kBadEndTag, "Empty end tags not allowed.");
      return false;
    }
    if (contentModel_.innermostElement() < 0) {
      sgmlError(sgml_err::kInvalidElement, "Found an empty end tag, but no elements are open.");
      return false;
    }
    readEnd_ = -1;
    return true;
  }
  if (!classes_.isNameStart(peekChar())) {
    sgmlError(kBadEndTag, "Expected an element name.");
    return false;
  }
  std::string name;
  std::size_t nameLength = 0;
  int element = rememberedTagName(nameLength);
  if (element < 0) element = readTagName(name, 1, nameLength);
  // The close is read before the name is judged, so an undefined or refused end tag does not leave
  // its TAGC behind as data.
  if (!takeTagc(false)) {
    bool unclosed = shorttag() && matchString(delimiter(Delim::STAGO).c_str()) > 0;
    if (unclosed)
      pushBackString(delimiter(Delim::STAGO));
    else
      sgmlError(kBadEndTag, "Expected a \">\".");
  }
  if (element == -9) return false;
  if (element == -1) {
    sgmlError(kUndefinedElement,
              format_message_string("The element \"%1$s\" is not defined in the rules file.", {name}));
    return false;
  }
  if (!keepEndTag(element)) return false;
  readEnd_ = static_cast<std::int16_t>(element);
  return true;
}

// True when the current element may end at the end of the input.
bool SgmlParser::checkEndOfInputInContent() {
  // Reports once only: with three elements left open the first gives the message, and the later
  // calls answer true at once.
  if (!strictMode() || endOfInputReported_) return true;
  int current = contentModel_.innermostElement();
  const ElementRecord* r = rules_.element(current);
  // Bit 2 of minimisation marks an end tag that may be omitted: 2 and 3 pass, 0 and 1 do not. The
  // content must also be complete for the end to go unreported.
  bool omissible = omittag() && r && (r->minimisation & 2);
  if (contentModel_.isAcceptingState() && omissible) return true;
  endOfInputReported_ = true;
  sgmlError(sgml_err::kUnexpectedEndOfFile, "Reached the end of the document but there are unclosed elements.");
  return false;
}

void SgmlParser::endCurrentElement() {
  if (contentModel_.stack().empty()) return;
  int element = -1;
  // Decisions already taken come first, and only without one is the input read. endImplied_ and
  // readEnd_ are used up here, while pendingEndTag is left as it is.
  if (endImplied_) {
    endImplied_ = false;
  } else if (readEnd_ != -2) {
    element = readEnd_;
    readEnd_ = -2;
  } else if (contentModel_.pendingEndTag != -1) {
    element = contentModel_.pendingEndTag;
  } else if (contentModel_.contentType() != declared::kEmpty) {
    int token = nextContentToken();
    if (token == kTokEndOfInput || token == kTokEntityEnd) {
      // The answer is not used: the element is closed whether or not the missing end tag was
      // reported.
      checkEndOfInputInContent();
    } else if ((token == kTokEndTag || token == kTokNet) && parseEndTag(token) && readEnd_ != -2) {
      element = readEnd_;
      readEnd_ = -2;
    }
  }
  // An element of -1 names no particular element; implied ends, empty end tags and the end of the
  // input all arrive here with it.
  contentModel_.closeElementsForEndTag(element);
}
