// Shared helpers of the markup declaration readers (the DOCTYPE, ENTITY,
// ELEMENT, ATTLIST and NOTATION parsers of SgmlParser).
//
// Every declaration reader leaves the input after the declaration's ">"
// (or at the end of input): after an error it skips to the next ">", so a
// subset goes on with the next declaration when the host lets the parse
// continue.
#pragma once

#include <string>

class SgmlParser;

// Indexes answered by SgmlParser::declarationKeyword.
inline constexpr int kKeywordEntity = 0;
inline constexpr int kKeywordDoctype = 1;
inline constexpr int kKeywordElement = 2;
inline constexpr int kKeywordAttlist = 3;
inline constexpr int kKeywordNotation = 4;
inline constexpr int kKeywordShortref = 5;
inline constexpr int kKeywordUsemap = 6;
inline constexpr int kKeywordLinktype = 7;
inline constexpr int kKeywordLink = 8;
inline constexpr int kKeywordSgml = 9;
inline constexpr int kKeywordComment = 10;
inline constexpr int kKeywordMarkedSection = 11;

// Error numbers of the declaration readers.
namespace decl_err {
inline constexpr int kBadEntityName = 23;
inline constexpr int kMissingMinimisation = 25;
inline constexpr int kBadDeclaredContent = 27;
inline constexpr int kBadMinimisation = 33;
inline constexpr int kMissingAttributeDefinition = 39;
inline constexpr int kMissingAttlistElement = 41;
inline constexpr int kBadDeclaredValue = 42;
inline constexpr int kBadDefault = 43;
inline constexpr int kMissingNotationName = 53;
inline constexpr int kBadEntityText = 68;
inline constexpr int kLinkNeedsFeature = 190;
inline constexpr int kConcurNeedsFeature = 191;
inline constexpr int kMapFile = 197;
}  // namespace decl_err

// Reads up to and including the next MDC (or to the end of input).
void skipToDeclarationEnd(SgmlParser& p);
// Skips separators and consumes MDC; otherwise reports `error` with
// `detail` and skips to the next MDC.
void expectDeclarationEnd(SgmlParser& p, int error, const std::string& detail);
// "Expected ">" to end the KEYWORD declaration."
std::string declarationEndText(const char* keyword);
