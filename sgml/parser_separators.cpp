// Separators: blanks and record ends, the ps separators of markup
// declarations (blanks, parameter entity references, entity ends,
// comments), group separators, and the entity boundary guard.
#include "libnvlocal/format_message.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr std::size_t kSeparatorPiece = 127;
}  // namespace

// In content the skipped characters reach the host in pieces of 127.
// Elsewhere nothing keeps them: runs of blanks are passed over in place.
bool SgmlParser::skipSeparators() {
  if (!isSeparatorChar(peekChar())) return false;
  bool toHost = mode_ == ParseMode::Content;
  if (!toHost) {
    do {
      if (InputSource* s = plainSource()) {
        const char* text = s->text;
        std::size_t i = s->position;
        while (i < s->length && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i > s->position) {
          s->passOver(i - s->position);
          continue;
        }
      }
      nextChar();
    } while (isSeparatorChar(peekChar()));
    return true;
  }
  bool skipped = false;
  separators_.clear();
  while (isSeparatorChar(peekChar())) {
    separators_.push_back(static_cast<char>(nextChar()));
    skipped = true;
    if (toHost && separators_.size() == kSeparatorPiece) {
      callHook(parser_hooks().import.separatorText, separators_.c_str());
      separators_.clear();
    }
  }
  if (toHost && !separators_.empty()) callHook(parser_hooks().import.separatorText, separators_.c_str());
  return skipped;
}

bool SgmlParser::entityEndLeavesConstruct() {
  if (guardDepth_ < 0 || openEntityDepth() > guardDepth_) return false;
  sgmlError(sgml_err::kBadEntityEnd,
            format_message_string("An entity which began outside the %1$s has ended.", {guardName_}));
  return true;
}

// ps: 0 none, 1 separators, 2 parameter entity reference, 3 entity end,
// 4 comment.
int SgmlParser::skipDeclarationSeparator() {
  if (skipSeparators()) return 1;
  int c = peekChar();
  if (c == kEndOfEntity) {
    entityEndLeavesConstruct();
    nextChar();
    return 3;
  }
  if (readParameterEntityReference(nullptr) >= 0) return 2;
  const std::string& com = delimiter(Delim::COM);
  if (!com.empty() && c == static_cast<unsigned char>(com[0])) {
    if (matchString(com.c_str()) == 0) return 0;
    pushBackString(com);
    readComment(false);
    return 4;
  }
  return 0;
}

void SgmlParser::requireParameterSeparator() {
  if (skipParameterSeparators() == 0)
    sgmlError(sgml_err::kMissingParameterSeparator,
              "Expected space, tab, newline, comment, or parameter entity reference.");
}

int SgmlParser::skipParameterSeparators() {
  int first = skipDeclarationSeparator();
  if (first == 0) return 0;
  while (skipDeclarationSeparator() != 0 && !abortPending_) {
  }
  return first;
}

// Net change of the open parameter-entity level while skipping separators
// inside a group: +1 per reference, -1 per entity end.
int SgmlParser::groupSeparatorLevel(bool entityEndAllowed) {
  int level = 0;
  int references = 0;
  for (;;) {
    if (abortPending_) return level;
    if (skipSeparators()) continue;
    int c = peekChar();
    if (c == kEndOfEntity) {
      nextChar();
      if (!entityEndAllowed && references <= 1) return -1;
      --level;
      continue;
    }
    if (readParameterEntityReference(nullptr) >= 0) {
      ++level;
      ++references;
      continue;
    }
    return level;
  }
}

void SgmlParser::guardEntityBoundary(const char* construct) {
  guardDepth_ = openEntityDepth();
  guardName_ = construct ? construct : "";
}

void SgmlParser::checkEntityBoundaryEnd() {
  if (guardDepth_ >= 0 && openEntityDepth() > guardDepth_)
    sgmlError(sgml_err::kBadEntityEnd,
              format_message_string("An entity which begins inside a %1$s must also end inside it.",
                                    {guardName_}));
  guardDepth_ = -1;
}
