// The parser's message table: numbered errors (1 to 101, 190 to 201) and
// warnings (0 to 8) with their fixed texts, and the context prefix of each
// error phase.  Code names the numbers through `sgml_err` / `sgml_warn`.
#pragma once

namespace sgml_err {
inline constexpr int kNameTooLong = 1;
inline constexpr int kBadElementName = 2;
inline constexpr int kInvalidElement = 3;
inline constexpr int kBadMarkupDeclaration = 5;
inline constexpr int kBadCommentDeclaration = 6;
inline constexpr int kSystemDataTooLong = 7;
inline constexpr int kWrongCharacterType = 8;
inline constexpr int kBadLiteralDelimiter = 9;
inline constexpr int kBadExternalId = 10;
inline constexpr int kBadDoctype = 11;
inline constexpr int kParameterEntityNameTooLong = 19;
inline constexpr int kParameterEntityUndefined = 20;
inline constexpr int kGeneralEntityUndefined = 21;
inline constexpr int kEntityNestingLimit = 22;
inline constexpr int kMissingParameterSeparator = 24;
inline constexpr int kBadNameGroup = 30;
inline constexpr int kTooManyNamesInGroup = 31;
inline constexpr int kBadAttributeValue = 44;
inline constexpr int kLiteralTooLong = 48;
inline constexpr int kEndOfFileInComment = 50;
inline constexpr int kEndOfFileInAttributeValue = 51;
inline constexpr int kBadCharacterData = 60;
inline constexpr int kBadSystemIdentifier = 54;
inline constexpr int kIncorrectCharacters = 61;
inline constexpr int kBadFunctionName = 62;
inline constexpr int kBadStartTag = 64;
inline constexpr int kBadAttributeSpec = 66;
inline constexpr int kTextNotAllowed = 67;
inline constexpr int kProcessingInstructionTooLong = 69;
inline constexpr int kBadMarkedSection = 70;
inline constexpr int kQualifiedStatus = 71;
inline constexpr int kMarkedSectionEndWithoutStart = 72;
inline constexpr int kEntityEndInIgnoredSection = 73;
inline constexpr int kBadEntityEndInSeparators = 74;
inline constexpr int kTokenRepeatedInGroup = 75;
inline constexpr int kEntityEndOutsideGroup = 76;
inline constexpr int kBadEntityEnd = 78;
inline constexpr int kEmptyAttributeValue = 81;
inline constexpr int kBadAttributeSpecList = 82;
inline constexpr int kBadSgmlDeclaration = 83;
inline constexpr int kBadScope = 84;
inline constexpr int kBadSyntax = 85;
inline constexpr int kBadQuantitySet = 86;
inline constexpr int kBadCharset = 87;
inline constexpr int kBadCapacitySet = 88;
inline constexpr int kBadFeatureUse = 89;
inline constexpr int kBadFormalPublicId = 90;
inline constexpr int kNotDataEntity = 94;
inline constexpr int kBadNaming = 96;
inline constexpr int kBadAppinfo = 98;
inline constexpr int kUndefinedNotation = 95;
inline constexpr int kEntityAlreadyOpen = 99;
inline constexpr int kUndefinedAttribute = 100;
inline constexpr int kUnrecognizedAttributeValue = 101;
inline constexpr int kOutOfMemory = 198;
inline constexpr int kUnexpectedEndOfFile = 199;
inline constexpr int kGeneralError = 200;
inline constexpr int kCancel = 201;
}  // namespace sgml_err

namespace sgml_warn {
inline constexpr int kBadDocumentTypeName = 0;
inline constexpr int kOpenElementsExceedTaglvl = 2;
inline constexpr int kOpenMarkedSectionsExceedTaglvl = 3;
inline constexpr int kRecoverableSgmlDeclaration = 7;
inline constexpr int kEndInComment = 8;
}  // namespace sgml_warn

// The fixed text of error `number`, or null for a number without one.
const char* sgmlErrorText(int number);
// The fixed text of warning `number` (0 to 8), or null.
const char* sgmlWarningText(int number);
// The context prefix format of error phase `phase` (0 to 6); its "%s", when
// present, takes the context word.
const char* errorPhaseFormat(int phase);
