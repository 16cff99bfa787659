// Marked sections: the status keywords, ignored sections (nested sections
// counted), CDATA and RCDATA sections, and the section end; USEMAP in
// content is skipped here too.
#include <algorithm>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr std::size_t kSectionPiece = 512;

struct StatusKeyword {
  const char* name;
  int bit;
};
constexpr StatusKeyword kStatusKeywords[] = {
    {"IGNORE", marked_status::kIgnore}, {"INCLUDE", marked_status::kInclude}, {"CDATA", marked_status::kCdata},
    {"RCDATA", marked_status::kRcdata}, {"TEMP", marked_status::kTemp},
};

// The strongest bit present: IGNORE, CDATA, RCDATA, otherwise INCLUDE.
int decidingStatus(int bits) {
  if (bits & marked_status::kIgnore) return marked_status::kIgnore;
  if (bits & marked_status::kCdata) return marked_status::kCdata;
  if (bits & marked_status::kRcdata) return marked_status::kRcdata;
  return marked_status::kInclude;
}

}  // namespace

// Reads the status up to DSO; false when the section cannot go on.
bool SgmlParser::readMarkedSectionStatus(int& status) {
  for (;;) {
    if (abortPending_) return false;
    if (skipSeparators()) continue;
    int c = peekChar();
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a marked section.");
      return false;
    }
    if (c == kEndOfEntity) {
      nextChar();
      continue;
    }
    if (matchDelimiter(Delim::DSO)) return true;
    std::string name;
    if (readParameterEntityReference(&name) >= 0) {
      if (static_cast<int>(markedSectionNames_.size()) < quantity(Quantity::GRPCNT)) {
        if (!name.empty() && !classes_.isNameChar(static_cast<unsigned char>(name.back()))) name.pop_back();
        markedSectionNames_.push_back(name);
      }
      continue;
    }
    if (readComment(false)) continue;
    if (matchDelimiter(Delim::GRPO)) {
      sgmlError(sgml_err::kQualifiedStatus);
      continue;
    }
    std::string keyword;
    if (readKeyword(keyword) == 0) {
      sgmlError(sgml_err::kBadMarkedSection, format_message_string("Expected a \"%1$c\".", {'['}));
      nextChar();
      continue;
    }
    auto found = std::find_if(std::begin(kStatusKeywords), std::end(kStatusKeywords),
                              [&](const StatusKeyword& k) { return keyword == k.name; });
    if (found == std::end(kStatusKeywords)) {
      sgmlError(sgml_err::kBadMarkedSection,
                format_message_string("Unrecognized keyword \"%1$s\".\nExpected IGNORE, INCLUDE, CDATA, RCDATA or TEMP.",
                                      {keyword}));
      continue;
    }
    status |= found->bit;
  }
}

// MDO DSO status DSO.  `afterRecordStart`: the section follows a record
// start, so a record end right after DSO of a CDATA or RCDATA section is
// not data.
int SgmlParser::parseMarkedSectionStart(bool afterRecordStart) {
  const std::string& mdo = delimiter(Delim::MDO);
  if (!matchDelimiter(Delim::MDO)) return -1;
  if (!matchDelimiter(Delim::DSO)) {
    pushBackString(mdo);
    return -1;
  }
  ParseMode outer = mode_;
  pushParseMode(ParseMode::MarkupDeclaration);
  ++markedSections_;
  if (markedSections_ == quantity(Quantity::TAGLVL) + 1 && !markedSectionsWarned_) {
    markedSectionsWarned_ = true;
    sgmlWarning(sgml_warn::kOpenMarkedSectionsExceedTaglvl);
  } else if (markedSections_ <= quantity(Quantity::TAGLVL)) {
    markedSectionsWarned_ = false;
  }
  markedSectionNames_.clear();
  int status = 0;
  bool complete = readMarkedSectionStatus(status);
  popParseMode();
  if (!complete) return marked_status::kIgnore;
  MarkedSectionStatus record;
  record.entityNameCount = static_cast<std::uint16_t>(markedSectionNames_.size());
  record.status = static_cast<std::uint16_t>(status);
  record.statusAgain = record.status;
  callHook(parser_hooks().import.markedSectionStart, &record);
  bool keepIgnored = !options_.ignoreMarkedSections && outer != ParseMode::DeclarationSubset;
  int deciding = decidingStatus(status);
  bool ignoredAsText = false;
  if (keepIgnored && deciding == marked_status::kIgnore) {
    ignoredAsText = omittag_;
    deciding = omittag_ ? marked_status::kCdata : decidingStatus(status & ~marked_status::kIgnore);
  }
  switch (deciding) {
    case marked_status::kIgnore: skipIgnoredSection(); break;
    case marked_status::kCdata: parseTextSection(false, afterRecordStart, !ignoredAsText); break;
    case marked_status::kRcdata: parseTextSection(true, afterRecordStart); break;
    default: return marked_status::kInclude;
  }
  return deciding;
}

void SgmlParser::endMarkedSection() {
  --markedSections_;
  if (markedSections_ < 0) {
    markedSections_ = 0;
    sgmlError(sgml_err::kMarkedSectionEndWithoutStart);
    return;
  }
  callHook(parser_hooks().import.markedSectionEnd);
}

// MSC MDC ends the innermost section; MSC alone is left as text.
bool SgmlParser::parseMarkedSectionEnd() {
  const std::string& msc = delimiter(Delim::MSC);
  if (!matchDelimiter(Delim::MSC)) return false;
  if (!matchDelimiter(Delim::MDC)) {
    pushBackString(msc);
    return false;
  }
  endMarkedSection();
  return true;
}

// Skips to the MSC MDC that ends this section; nested starts are counted.
void SgmlParser::skipIgnoredSection() {
  const std::string& mdo = delimiter(Delim::MDO);
  const std::string& dso = delimiter(Delim::DSO);
  int nested = 0;
  while (!abortPending_) {
    int c = peekChar();
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a marked section.");
      return;
    }
    if (c == kEndOfEntity) {
      nextChar();
      sgmlError(sgml_err::kEntityEndInIgnoredSection);
      continue;
    }
    if (matchString((mdo + dso).c_str()) > 0) {
      ++nested;
      continue;
    }
    if (matchString((delimiter(Delim::MSC) + delimiter(Delim::MDC)).c_str()) > 0) {
      if (nested-- == 0) break;
      continue;
    }
    nextChar();
  }
  endMarkedSection();
}

void SgmlParser::deliverSectionData(std::string& data) {
  if (data.empty()) return;
  callHook(parser_hooks().application.characterData, data.c_str(), static_cast<int>(data.size()));
  data.clear();
}

// The text of a CDATA or RCDATA section up to MSC MDC, delivered as
// character data in pieces of 512; while the content model still needs to
// see text, each character goes through its #PCDATA check instead.
// Outside content the section must be empty.
void SgmlParser::parseTextSection(bool rcdata, bool afterRecordStart, bool checkContent) {
  const char* kind = rcdata ? "RCDATA" : "CDATA";
  std::string end = delimiter(Delim::MSC) + delimiter(Delim::MDC);
  if (mode_ != ParseMode::Content) {
    if (matchString(end.c_str()) > 0) {
      endMarkedSection();
      return;
    }
    sgmlError(sgml_err::kBadMarkedSection,
              format_message_string("Marked section has type %1$s but text is not allowed.", {kind}));
    return;
  }
  // Record ends in the text of a section in content follow the content's
  // rules (the text of an ignored section kept as text stays as it is).
  bool recordEnds = checkContent && (strictMode() || omittag());
  if (!recordEnds && afterRecordStart && peekChar() == kCarriageReturn) {
    nextChar();
    if (peekChar() == kLineFeed) nextChar();
  }
  int savedType = contentModel_.contentType();
  if (rcdata) contentModel_.setContentType(declared::kRcdata);
  int depth = openEntityDepth();
  std::string data;
  while (!abortPending_) {
    if (openEntityDepth() <= depth && matchString(end.c_str()) > 0) break;
    int c = readTextSectionChar(rcdata, depth, data);
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a marked section.");
      break;
    }
    if (c < 0) continue;
    if (recordEnds && c == kCarriageReturn) {
      deliverSectionData(data);
      recordEndInContent();
      continue;
    }
    if (recordEnds && (recordEndHeld_ || lineContent_ != LineContent::kData)) {
      deliverSectionData(data);
      noteContentData();
    }
    if (checkContent && contentModel_.textNeedsCheck()) {
      deliverSectionData(data);
      contentModel_.textTransition(c);
      continue;
    }
    data.push_back(static_cast<char>(c));
    if (data.size() >= kSectionPiece) deliverSectionData(data);
  }
  deliverSectionData(data);
  if (rcdata) contentModel_.setContentType(savedType);
  if (!abortPending_) endMarkedSection();
}

// The next character of a section's text; -2 when nothing is added (a
// reference, an entity end, LF), -1 at the end of input.
int SgmlParser::readTextSectionChar(bool rcdata, int depth, std::string& data) {
  int c = peekChar();
  if (c == kEndOfInput) return kEndOfInput;
  if (c == kEndOfEntity) {
    nextChar();
    if (openEntityDepth() < depth)
      sgmlError(sgml_err::kBadEntityEnd, "An entity which started outside RCDATA content has ended.");
    return kEndOfEntity;
  }
  if (rcdata && c == static_cast<unsigned char>(delimiter(Delim::CRO)[0])) {
    if (!strictMode()) deliverSectionData(data);  // the host may receive the reference itself
    std::string text;
    int ch = readCharacterReference(&text);
    if (ch == kCharacterKept) {
      data += delimiter(Delim::CRO) + text;
      return kEndOfEntity;
    }
    if (ch >= 0) return ch == 127 ? kEndOfEntity : ch;
  }
  if (rcdata && c == static_cast<unsigned char>(delimiter(Delim::ERO)[0])) {
    if (EntityDescription* entity = readEntityReference()) {
      deliverSectionData(data);
      switch (entity->kind) {
        case entity_kind::kNdata:
        case entity_kind::kExternalCdata:
        case entity_kind::kExternalSdata:
        case entity_kind::kCdata:
        case entity_kind::kSdata: callHook(parser_hooks().application.dataEntity, entity); break;
        case entity_kind::kSubdoc: sgmlError(sgml_err::kGeneralError, "SUBDOC entities not supported."); break;
        case entity_kind::kProcessingInstruction:
          sgmlError(sgml_err::kGeneralError,
                    format_message_string("The PI entity \"%1$s\" cannot be used in the current context because "
                                          "processing instructions are not recognized here.",
                                          {entity->name ? entity->name : ""}));
          break;
        default: callHook(parser_hooks().entities.pushEntityText, entity); break;
      }
      return kEndOfEntity;
    }
    if (referenceConsumed_) return kEndOfEntity;  // undefined, or the host kept it
  }
  nextChar();
  if (c == kLineFeed) return kEndOfEntity;
  return c;
}

// USEMAP in content: RNI EMPTY or a map name, then up to MDC.
void SgmlParser::skipUsemap() {
  if (matchDelimiter(Delim::RNI)) {
    expectKeyword("EMPTY", sgml_err::kGeneralError);
  }
  while (!abortPending_) {
    int c = nextChar();
    if (c == kEndOfInput) return;
    if (c == static_cast<unsigned char>(delimiter(Delim::MDC)[0])) return;
  }
}
