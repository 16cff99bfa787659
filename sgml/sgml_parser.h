// SgmlParser: the state of the one program-wide SGML parser.
//
// One parse runs at a time, from reset to end, and every part of the
// grammar works on this one object (`sgml_parser()`); the grammar is spread
// over files by area: diagnostics, input, separators, names and groups,
// literals, references and comments, open entities, the SGML declaration.
//
// Invariants:
//  - Characters come only from `nextChar`/`peekChar`: the look-ahead (last
//    pushed is read first) stands in front of the input stack; the top
//    source is the one being read.  Values are 0..255, kEndOfInput (-1) and
//    kEndOfEntity (-2); an entity's end is read exactly once.
//  - Record ends: LF, CR LF and CR each end one record and count one line.
//    A lenient parse reads each as one CR; a strict parse reads CR followed
//    by LF (a lone LF gets its CR, a lone CR stays alone).
//  - An installed declaration always exists between reset and end of
//    parse: `decl_` and `declStrings_` hold it; the current quantities,
//    delimiters and character classes are derived from it by
//    `applySgmlDeclaration`.
//  - Abandoning a parse (an error whose filter answer has the abort bit)
//    throws SgmlAbort to the abort point (`abortPoint`).  Inside a hook
//    nothing is thrown: the abort waits until the outermost hook returns,
//    and meanwhile every read answers end of input and further errors are
//    not reported.
//  - Building an error message has no side effects: open entities stay
//    open until the parse is abandoned.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/app_fail.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/char_classes.h"
#include "sgml/content_model.h"
#include "sgml/document_charset.h"
#include "sgml/entity_description.h"
#include "sgml/model_compiler.h"
#include "sgml/notation_list.h"
#include "sgml/parser_hooks.h"
#include "sgml/parser_rules.h"
#include "sgml/public_identifier.h"
#include "sgml/sgml_declaration_record.h"
#include "sgml/sgml_delimiters.h"
#include "sgml/string_space.h"

inline constexpr int kEndOfInput = -1;
inline constexpr int kEndOfEntity = -2;
inline constexpr int kCarriageReturn = 13;
inline constexpr int kLineFeed = 10;
inline constexpr int kCtrlZ = 26;  // ends the input where it stands

// Lexical (recognition) modes: what the reader is inside of.
enum class ParseMode : std::int16_t {
  None = 0,               // nothing pushed
  Content = 1,            // content and the space between prolog parts
  DeclarationSubset = 3,  // the declaration subset of DOCTYPE
  Literal = 5,            // a minimum, parameter or attribute value literal
  MarkupDeclaration = 6,  // SGML, DOCTYPE, subset declarations, marked-section starts
  EntityReference = 8,    // a general or parameter entity reference
  Tag = 9,                // a start tag or an end tag
};

// Which section is being parsed; chooses the prefix of error messages.
enum class ErrorPhase : int {
  None = 0,
  SgmlDeclaration = 1,
  DocumentType = 2,
  Definition = 3,
  ExternalSubset = 4,
  Instance = 5,
  ElementDescriptions = 6,
};

// Kinds of public identifier, for the formal public identifier check.
enum class PublicIdKind : int { DocumentType, CharacterSet, ConcreteSyntax, CapacitySet, Entity, Notation };

// Thrown to the abort point when a parse is abandoned; only `abortPoint`
// catches it.
struct SgmlAbort {};

struct ParseOptions {
  bool strictMode = true;
  bool fragmentMode = false;
  bool fragmentModeCopy = false;
  std::int32_t contentCheckLevel = 2;
  bool ignoreMarkedSections = true;
};

class SgmlParser {
 public:
  SgmlParser();
  SgmlParser(const SgmlParser&) = delete;
  SgmlParser& operator=(const SgmlParser&) = delete;

  // ---- options, modes and phases (sgml_parser.cpp) ----
  void setParseOptions(bool strict, bool fragment, int stored, int contentCheckLevel,
                       bool ignoreMarkedSections);
  const ParseOptions& options() const { return options_; }
  bool strictMode() const { return options_.strictMode; }
  // Inline: every tag pushes and pops one.
  void pushParseMode(ParseMode mode) {
    mode_ = mode;
    if (modeDepth_ >= 0 && modeDepth_ < 20) modeStack_[modeDepth_] = mode;
    ++modeDepth_;
  }
  void popParseMode() {
    --modeDepth_;
    if (modeDepth_ <= 0) {
      modeDepth_ = 0;
      mode_ = ParseMode::None;
    } else {
      mode_ = modeDepth_ <= 20 ? modeStack_[modeDepth_ - 1] : ParseMode::None;
    }
  }
  ParseMode currentParseMode() const { return mode_; }
  int parseModeDepth() const { return modeDepth_; }
  void setErrorPhase(ErrorPhase phase) { phase_ = phase; }
  void clearErrorPhase() { phase_ = ErrorPhase::None; }
  ErrorPhase errorPhase() const { return phase_; }

  // Program-wide flags that no reset touches.
  bool quietDiagnostics = false;
  bool lenientCommentEnd = false;
  // Set by the HTML loader, cleared by setParseOptions.
  bool htmlCommentRules = false;
  bool htmlCdataEndRule = false;
  // Whether an element's content keeps every record end as data (HTML's
  // preformatted elements, where a browser shows each line end): inside
  // it, and in the elements nested in it, no record end is held or
  // dropped.  Asked as each element opens.
  std::function<bool(int element)> htmlKeepsRecordEnds;
  // The entity reference open character: the program-wide one when the
  // parser is made (script_settings.h).
  int entityRefOpenChar = '&';

  // ---- reset and the abort point (sgml_parser.cpp) ----
  // The options (preset or default), the default declaration, buffers,
  // modes, phase, line, open entities, then the default hooks.
  void resetParserState();
  // Arms the abort point around resetParserState; false when it aborted.
  bool sgmlReset();
  // Frees what depends on the installed declaration and rules.
  void sgmlEndParse();
  // Runs `body`; false when the parse was abandoned inside it.  Memory
  // running out inside is error 198, and the parse is abandoned whatever
  // the filter answers.
  template <class Body>
  bool abortPoint(Body&& body);

  // ---- diagnostics (parser_diagnostics.cpp) ----
  [[gnu::cold]] int sgmlError(int number, const char* detail = nullptr);
  [[gnu::cold]] int sgmlError(int number, const std::string& detail) { return sgmlError(number, detail.c_str()); }
  [[gnu::cold]] int sgmlWarning(int number, const char* detail = nullptr);
  [[gnu::cold]] int sgmlWarning(int number, const std::string& detail) { return sgmlWarning(number, detail.c_str()); }
  [[gnu::cold]] int sgmlErrorWithName(int number, const char* detail, int attribute);
  int reportCommentError(int number, const char* detail);
  // The entity context clause of a message ("" with no entity open).
  std::string entityContext() const;
  // Resolves attribute indexes for sgmlErrorWithName; set by the rule tables.
  const char* (*attributeNameOf)(int attribute) = nullptr;
  void* labeledAlloc(std::size_t size, const char* label);
  void* labeledRealloc(void* block, std::size_t size, const char* label);
  void labeledFree(void* block);
  bool abortPending() const { return abortPending_; }

  // ---- the hook boundary (sgml_parser.cpp) ----
  // Calls a hook; a failure or exception inside it becomes parser error 198
  // (out of memory) or 200 and the result is R{}; a null hook answers R{}.
  template <class R, class... P, class... A>
  R callHook(R (*hook)(P...), A&&... args);
  int hookDepth() const { return hookDepth_; }
  // callHook, except that the parser's own default (`own`), when installed,
  // is called directly: it needs none of the guard a host's hook does.
  template <class R, class... P, class... A>
  R callHookOrOwn(R (*hook)(P...), R (*own)(P...), A&&... args) {
    if (hook == own) return own(std::forward<A>(args)...);
    return callHook(hook, std::forward<A>(args)...);
  }
  // The element index hook for the name of a tag (`create` as the hook
  // takes it); the parser's own lookup is called directly, without the
  // guard a host's hook needs.
  int elementIndexOf(const char* name, int create);

  // ---- input stack and look-ahead (parser_input.cpp) ----
  void createInputStack();
  void freeInputStack();
  void pushInputSource(const char* text, std::size_t length, bool entityEnd, bool ownLines);
  // The same with a text the source owns and frees when popped.
  void pushOwnedInputSource(std::string text, bool entityEnd, bool ownLines);
  bool popInputSource();
  void pushEntityInput(const char* text, std::size_t length, bool ownLines);
  void startDocumentInput(const char* text, std::size_t length);
  // Characters of the top source are read here (record ends and Ctrl-Z
  // by readFromSource); look-ahead, source ends and abort by the full
  // readers in parser_input.cpp.
  int nextChar() {
    if (InputSource* s = plainSource()) {
      int c = static_cast<unsigned char>(s->text[s->position]);
      if (s->verbatim) {
        ++s->position;
        return c;
      }
      if (isPlainInput(c)) {
        ++s->position;
        s->afterCr = false;
        return c;
      }
      return readFromSource(*s, true);
    }
    return readNextChar();
  }
  // In a strict parse the LF of a line end reads on its own after the
  // record end's CR; where it means nothing to the reader it is taken
  // with the CR.
  void takeLineFeedOfRecordEnd() {
    InputSource* s = plainSource();
    if (s && !s->verbatim && s->afterCr && s->text[s->position] == '\n') readFromSource(*s, true);
  }
  int peekChar() {
    if (InputSource* s = plainSource()) {
      int c = static_cast<unsigned char>(s->text[s->position]);
      if (s->verbatim || isPlainInput(c)) return c;
      // What readFromSource answers without consuming.
      if (c == kCtrlZ) return kEndOfInput;
      return c == kLineFeed && s->afterCr ? kLineFeed : kCarriageReturn;
    }
    return readPeekChar();
  }
  void pushBackChar(int c);
  void pushBackString(const char* text, std::size_t length);
  void pushBackString(const std::string& text) { pushBackString(text.data(), text.size()); }
  // Done in place when the keyword is in the top source as plain characters.
  int matchString(const char* keyword, std::string* matched = nullptr) {
    if (InputSource* s = plainSource()) {
      std::size_t i = plainPrefix(s, keyword);
      if (i == kMismatch) return 0;
      if (!keyword[i]) {
        if (i > 0) s->passOver(i);
        if (matched) matched->assign(keyword, i);
        return static_cast<int>(i);
      }
    }
    return matchStringSlow(keyword, matched);
  }
  // Does `keyword` (not empty) come next?  Then `after` is the character
  // after it; the input is left as it was.  Done in place when the keyword
  // and the character after it are in the top source.
  bool peekAfterString(const char* keyword, int& after) {
    if (!keyword[0]) return false;
    if (InputSource* s = plainSource()) {
      std::size_t i = plainPrefix(s, keyword);
      if (i == kMismatch) return false;
      if (!keyword[i] && i < s->length - s->position) {
        int c = static_cast<unsigned char>(s->text[s->position + i]);
        if (s->verbatim || isPlainInput(c))
          after = c;
        else
          after = c == kCtrlZ ? kEndOfInput : kCarriageReturn;  // no CR is pending after plain characters
        return true;
      }
    }
    return peekAfterStringSlow(keyword, after);
  }
  long inputOffset() const;
  const char* documentPosition() const;
  long inputAvailable() const;
  long lineFeedCount() const { return lineFeeds_; }
  int lineNumber() const { return line_; }
  int inputDepth() const { return static_cast<int>(sources_.size()) - 1; }
  int inputStackCapacity() const { return stackCapacity_; }
  int lookAheadCount() const { return static_cast<int>(lookAhead_.size()); }
  // The input stack's invariants hold (for tests and assertions).
  bool checkInputIntegrity() const;

  // ---- separators (parser_separators.cpp) ----
  static bool isSeparatorChar(int c) { return c == '\t' || c == 10 || c == 13 || c == ' '; }
  bool skipSeparators();
  int skipDeclarationSeparator();
  void requireParameterSeparator();
  int skipParameterSeparators();
  int groupSeparatorLevel(bool entityEndAllowed);
  void guardEntityBoundary(const char* construct);
  void checkEntityBoundaryEnd();
  // True (after reporting error 78) when an entity end now would close an
  // entity opened before the guarded construct began.
  bool entityEndLeavesConstruct();

  // ---- character classes, names and groups (parser_names.cpp) ----
  const CharClasses& charClasses() const { return classes_; }
  int foldCase(int c) const { return classes_.foldCase(c); }
  static int toUpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
  static void upperCaseString(std::string& text) {
    for (char& c : text) c = static_cast<char>(toUpperAscii(static_cast<unsigned char>(c)));
  }
  int readName(std::string& out, bool fold);
  int readNameToken(std::string& out, bool fold, int limit);
  int readNameTokenChecked(std::string& out, bool fold);
  int readNumber(std::string& out);
  int readKeyword(std::string& out);
  bool expectKeyword(const char* keyword, int error);
  int parseNameGroup(bool fold);
  int parseNameTokenGroup(bool fold);
  // The last name read as it was written (before folding).
  const std::string& rawName() const {
    if (rawText_) {  // kept as a view of the input until asked for
      rawName_.assign(rawText_, rawLength_);
      rawText_ = nullptr;
    }
    return rawName_;
  }
  const std::vector<std::string>& groupNames() const { return groupNames_; }
  const std::vector<std::string>& groupTokens() const { return groupTokens_; }
  int groupConnector() const { return groupConnector_; }

  // ---- literals and external identifiers (parser_literals.cpp) ----
  // The LIT or LITA delimiter that opens a literal here (consumed), or null.
  const std::string* literalDelimiter();
  bool peekLiteralStart();
  void readMinimumLiteral(std::string& out);
  void readParameterLiteral(std::string& out, int startCount, bool expand);
  void readSystemLiteral();
  void readExternalId(PublicIdKind kind, std::string& publicId, std::string& systemId);
  void readPublicId(PublicIdKind kind);
  bool isMinimumDataChar(int c) const;
  void checkLitlen(long length, const char* literalName);
  const std::string& publicIdBuffer() const { return publicId_; }
  const std::string& systemIdBuffer() const { return systemId_; }
  // Forces parameter literals to expand references.
  bool forceLiteralExpansion = false;
  // Checks a formal public identifier (FORMAL YES) against a public text
  // class (-1: any); unchecked while null.
  bool (*checkPublicIdentifier)(const std::string& text, int textClass);

  // ---- references and comments (parser_references.cpp) ----
  int readParameterEntityReference(std::string* name);
  int readReferenceEnd();
  int readCharacterReference(std::string* name, bool pushBackFunction = true);
  int functionCharacter(const std::string& name);
  bool readComment(bool htmlStyle);
  const std::string& commentBuffer() const { return comment_; }

  // ---- entity and character references, comments, processing
  // instructions, marked sections, the prolog's separators and the
  // attributes of start tags (parser_references.cpp, parser_comments.cpp,
  // parser_marked_sections.cpp, parser_attributes*.cpp) ----
  // A lenient parse met a character reference outside the document
  // character set where no host can keep it: the caller keeps its text.
  static constexpr int kCharacterKept = -3;
  EntityDescription* readEntityReference();
  void setPendingEntityReference(EntityDescription* entity) { pendingEntityReference_ = entity; }
  bool parseCommentDeclaration();
  bool parseProcessingInstruction();
  bool processingInstructionsAllowed() const;
  // -1 when no marked section starts here; else the status that decides
  // (kMsInclude: the caller parses the text up to the matching "]]>").
  int parseMarkedSectionStart(bool afterRecordStart);
  bool parseMarkedSectionEnd();
  void skipIgnoredSection();
  void parseTextSection(bool rcdata, bool afterRecordStart, bool checkContent = true);
  void skipUsemap();
  int skipPrologItem();
  int openMarkedSections() const { return markedSections_; }
  const std::vector<std::string>& markedSectionEntityNames() const { return markedSectionNames_; }
  int parseAttributeSpecs(int element, AttributeSpecList& list, bool implied);
  // parseAttributeSpecs with `list` always filled in.
  int readAttributeSpecList(int element, AttributeSpecList& list);
  void initAttributeList(AttributeSpecList& list, int element, bool lastOnly = false);
  void buildAttributeList(AttributeSpecList& list, int element, bool lastOnly);
  AttributeSpecList* rememberedDefaults(int element);
  AttributeSpecList* rememberDefaults(int element);
  bool defaultsNeedCheck(int element) const;
  int readGivenAttributes(int element, AttributeSpecList& list, AttributeSpecList* defaults);
  // The checks of `list` and its normalized length.  Without `defaultsToo`
  // the defaults are taken as sound (defaultsNeedCheck said so) and only
  // the specified entries are looked at.
  int checkAttributeList(int element, const AttributeSpecList& list, bool defaultsToo = true);
  std::string whereElement(int element) const;
  int specifiedLength(int attribute, const AttributeDefinition& d, const std::string& value) const;
  int readAttributeSpec(int element, std::string& value, AttributeSpecList& list);
  bool readAttributeValue(std::string& value, int attribute);
  void checkEntityAttribute(const std::string& value, int attribute);
  int normalizedTokenLength(const std::string& value) const;
  std::unique_ptr<AttributeCheck> checkTokenSyntax(std::string& token, TokenKind kind, bool fold,
                                                   bool returnResult, int attribute);
  std::unique_ptr<AttributeCheck> checkAttributeValueSyntax(std::string& value, int declaredValue,
                                                            bool returnResult, int attribute);
  // The list explicit start tags read into.
  AttributeSpecList& globalAttributeList() { return globalAttributes_; }
  // Where the last attribute value began (for the host).
  long attributeValueOffset() const { return attributeValueOffset_; }
  long attributeValueLineFeeds() const { return attributeValueLineFeeds_; }

  // ---- open entities (parser_open_entities.cpp) ----
  void pushEntityText(EntityDescription* entity);
  void entityEnded();
  void closeEntitySet();
  int openEntityDepth() const { return static_cast<int>(openEntities_.size()); }
  void closeAllEntities();

  // ---- the SGML declaration (parser_sgml_declaration.cpp) ----
  void setDefaultSgmlDeclaration();
  void applySgmlDeclaration();
  // The entity reference open character in place of the reference ERO.
  void applyEntityRefOpen();
  void installSgmlDeclaration(const SgmlDeclRecord& record, const StringSpace& strings);
  void freeSgmlDeclaration();
  bool parseSgmlDeclaration();
  // Consumes "<!" when an "S" or "s" follows it.
  bool startsSgmlDeclaration();
  void initCharClasses();
  void initParserBuffers();
  void allocateParserBuffers();
  void freeParserBuffers();
  const SgmlDeclRecord* declaration() const { return decl_.get(); }
  const StringSpace& declarationStrings() const { return declStrings_; }
  // The document character set of the declaration the document carried
  // (the default declaration's: HTML's).  Not part of the record: rules
  // loaded later keep it.
  const DocumentCharset& documentCharset() const { return documentCharset_; }
  // The APPINFO literal of the SGML declaration the document carried; null
  // for APPINFO NONE or no declaration.  Not part of the record: rules
  // loaded later keep it, reset and end of parse clear it.
  const std::string* appinfo() const { return hasAppinfo_ ? &appinfo_ : nullptr; }
  int quantity(Quantity q) const { return quantities_[static_cast<int>(q)]; }
  const std::string& delimiter(Delim role) const { return delimiters_[static_cast<int>(role)]; }
  // Consumes the delimiter of `role` when it is next.
  bool matchDelimiter(Delim role) { return matchString(delimiter(role).c_str()) > 0; }
  bool omittag() const { return omittag_; }
  bool shorttag() const { return shorttag_; }
  bool formal() const { return formal_; }
  bool namecaseGeneral() const { return !decl_ || decl_->namecaseGeneral; }
  bool namecaseEntity() const { return decl_ && decl_->namecaseEntity; }

  // ---- rule tables, content-model matching and the model compiler ----
  // (parser_rules*.cpp, content_model*.cpp, model_compiler*.cpp)
  ParserRules& rules() { return rules_; }
  ContentModel& contentModel() { return contentModel_; }
  ModelCompiler& modelCompiler() { return modelCompiler_; }
  // Content errors relax the options of the running parse.
  ParseOptions& parseOptions() { return options_; }

  // ---- the document instance: content, start tags and end tags ----
  // (parser_content.cpp, parser_tags.cpp)  Token codes of nextContentToken.
  enum ContentToken : int {
    kTokStartTag = 1, kTokEndTag = 2, kTokData = 3, kTokPi = 5, kTokMarkup = 6, kTokNet = 7,
    kTokEntityRef = 10, kTokMsEnd = 11, kTokCharRef = 12, kTokEntityEnd = 13, kTokEndOfInput = -1,
  };
  int nextContentToken();
  void parseDocumentElement();
  void parseFragment();
  bool startNextElement();
  // `token`: what nextContentToken just answered here, when the caller
  // knows (0: read it).
  int readStartOrImply(int token = 0);
  int parseStartTag();
  bool parseEndTag(int token);
  void endCurrentElement();
  void parseElementContent();
  void parseContent();
  void parseCdataContent();
  void parseRcdataContent();
  bool readDataRun(bool recordEndPending);
  // Whether record ends follow the standard's rules here (held, dropped
  // as an element's last); elsewhere each is data.
  bool holdsRecordEnds() const { return (strictMode() || omittag()) && recordEndsKept_ == 0; }
  void flushData() {
    if (!data_.empty()) deliverData();
  }
  bool allowData();
  // A tag read but not yet processed (start, implied start or end).
  bool tagPending() const;

  // ---- parse entry (parser_parse_entry.cpp) ----
  // Parses one document entity at the abort point; false when abandoned.
  bool sgmlParse();
  void parseDocumentEntity();
  void parseInstance();
  // What may follow the instance, further fragments, the end-of-document checks.
  void finishDocumentEntity();

  // ---- tables loaded from rules files (notation_list.cpp) ----
  // The notations of the current document type; emptied by every reset
  // and by sgmlEndParse.
  NotationList notations;

  // ---- markup declarations and the prolog ----
  // (parser_declarations.cpp, parser_doctype.cpp, parser_entity_decl.cpp,
  // parser_element_decl.cpp, parser_attlist_decl.cpp,
  // parser_notation_decl.cpp, parser_prolog.cpp)
  // Consumes "<!" when it is next; a lone "<" stays.
  bool startsDeclaration();
  void pushBackDeclarationStart();
  // After "<!": the keyword index (0..9), 10 comment declaration, 11 marked
  // section, -1 unknown.
  int declarationKeyword();
  static int keywordIndex(const std::string& text);
  void parseDocumentType();
  // Markup declarations until `terminator` (']'), or with kEndOfEntity
  // until the entity open at the start has ended.
  void parseDeclarationSubset(int terminator);
  void parseEntityDeclaration();
  void parseElementDeclaration();
  void parseAttlistDeclaration();
  void parseNotationDeclaration();
  void parseProlog();
  void skipOtherProlog();
  // The document element found by the document type declaration (-1 none).
  int documentElement = -1;
  // The document type declaration's identifiers (empty when not given).
  std::string dtdPublicId;
  std::string dtdSystemId;

 private:
  struct InputSource {
    const char* text = nullptr;
    std::size_t length = 0;
    std::size_t position = 0;
    bool entityEnd = false;   // exhaustion closes an entity and reads as -2
    bool ownLines = false;    // an external entity: counts its own lines
    bool markerOnly = false;  // replays an entity end already reported
    bool verbatim = false;    // replays characters already read: no record-end rules
    bool afterCr = false;     // the last character read ended a record with CR
    std::unique_ptr<std::string> owned;
    int savedLine = 1;
    // Consumes `n` plain characters read in place.
    void passOver(std::size_t n) {
      position += n;
      if (!verbatim) afterCr = false;
    }
  };
  struct OpenEntity {
    std::string name;
    std::unique_ptr<std::string> text;
    int kind = 0;
    bool parameter = false;
    bool external = false;
    bool ownsSet = false;  // closes an entity set at its end
  };

  // sgml_parser.cpp
  template <class Call>
  void guardHook(Call&& call);
  [[gnu::cold]] void abandonParse();
  [[gnu::cold]] void finishDeferredAbort();
  void abandonForMemory();
  [[gnu::cold]] void hookFailed(bool outOfMemory);
  // parser_diagnostics.cpp
  void showError(int number, const char* detail);
  // parser_input.cpp
  // The top source when nothing stands before its next character.
  InputSource* plainSource() {
    InputSource* s = frontSource_;
    return s && s->position < s->length ? s : nullptr;
  }
  // Keeps `frontSource_` true to the input stack, the look-ahead and the
  // abort state; called after every change of any of them.
  void refreshFrontSource() {
    frontSource_ = abortPending_ || !lookAhead_.empty() || sources_.empty() ? nullptr : &sources_.back();
  }
  // Read as itself from a source that is not verbatim (not CR, LF, Ctrl-Z).
  static bool isPlainInput(int c) { return c > kCtrlZ || (c != kCarriageReturn && c != kLineFeed && c != kCtrlZ); }
  // How many characters of `keyword` stand next in source s as plain
  // characters (fewer than its length where the plain characters or the
  // source end first), or kMismatch when a plain character differs.
  static constexpr std::size_t kMismatch = ~std::size_t{0};
  static std::size_t plainPrefix(const InputSource* s, const char* keyword) {
    const char* text = s->text + s->position;
    std::size_t room = s->length - s->position;
    std::size_t i = 0;
    for (; keyword[i] && i < room; ++i) {
      int c = static_cast<unsigned char>(text[i]);
      if (!isPlainInput(c)) break;
      if (c != static_cast<unsigned char>(keyword[i])) return kMismatch;
    }
    return i;
  }
  int readNextChar();
  int readPeekChar();
  // A CR or LF stands next in source s (not verbatim): readFromSource reads
  // it as a record end, or as the LF after one.
  static bool isRecordEndHere(const InputSource& s) {
    int raw = static_cast<unsigned char>(s.text[s.position]);
    return !s.verbatim && (raw == kCarriageReturn || raw == kLineFeed);
  }
  // matchString and peekAfterString by single characters.
  int matchStringSlow(const char* keyword, std::string* matched);
  bool peekAfterStringSlow(const char* keyword, int& after);
  // Appends to `out` at most `limit` characters of the top source that are
  // plain data (not stop, record or non-SGML characters), consuming them;
  // answers how many.
  std::size_t readPlainData(std::string& out, std::size_t limit);
  void pushSource(InputSource&& source);
  void moveLookAheadToSources();
  int readFromSource(InputSource& source, bool consume);
  int readRecordEnd(InputSource& source, int raw, bool atDocument);
  void continueRecordEnd(InputSource& source);
  bool sourceExhausted(const InputSource& source) const { return source.position >= source.length; }
  int finishExhaustedSource(bool consume, bool& again);
  bool askForMoreInput();
  // parser_names.cpp
  int readNameChars(std::string& out, bool fold, int limit, bool needStart, bool digitsOnly);
  bool readWholePlainName(std::string& out, bool fold, int limit, bool needStart, bool digitsOnly);
  template <class Take>
  std::size_t scanPlainName(int limit, std::uint16_t startMask, std::uint16_t mask, Take&& take);
  std::size_t plainNameLength(int limit, bool needStart, bool digitsOnly);
  // The name characters of plain input at `text` (`room` of them), at most
  // ParserRules::kWrittenNameMax, with their characters in `written`, the
  // first in the low byte (the key of names remembered as written).
  std::size_t scanShortName(const char* text, std::size_t room, std::uint64_t& written) const {
    std::size_t limit = std::min(room, ParserRules::kWrittenNameMax);
    std::size_t n = 0;
    written = 0;
    for (; n < limit; ++n) {
      int c = static_cast<unsigned char>(text[n]);
      if (!isPlainInput(c) || !classes_.is(c, n == 0 ? charclass::kNameStartMask : charclass::kNameCharMask)) break;
      written |= static_cast<std::uint64_t>(c) << (8 * n);
    }
    return n;
  }
  std::size_t plainTagNameLength(const CharClasses* fold, std::size_t& hash);
  // Consumes the `length` characters of a name read in place; its raw form
  // is kept as a view of them.
  void takePlainName(std::size_t length) {
    InputSource* s = plainSource();
    rawText_ = s->text + s->position;
    rawLength_ = length;
    s->passOver(length);
  }
  int readTagName(std::string& name, int create, std::size_t& length);
  // parser_tags.cpp: readTagName's answer for a short name it found before.
  inline int rememberedTagName(std::size_t& length);
  void upperFold(std::string& text) const;
  // `ended`: a plain character that is no name character (digit) follows.
  bool readPlainName(std::string& out, bool fold, bool digitsOnly, std::size_t room, bool& ended);
  [[gnu::cold]] void reportNameTooLong();
  int parseGroup(bool fold, bool tokens);
  int readConnector();
  void skipGroupSeparators(int& level, const char* after);
  // parser_literals.cpp
  struct LiteralBuilder {
    std::string& out;
    long length;
    bool reported = false;
    void add(SgmlParser& parser, const std::string& text);
  };
  bool literalEndsHere(const std::string& close);
  bool literalReference(LiteralBuilder& literal, bool expand);
  void entityTextCharacterReference(LiteralBuilder& literal, const std::string& name);
  bool readCharacterReferenceText(std::string& name);  // markup declarations: entity texts
  // parser_sgml_declaration.cpp (and its private helpers there)
  friend class SgmlDeclarationReader;

  ParseOptions options_;
  bool optionsPreset_ = false;
  int storedOptionFlag_ = 1;

  ParseMode mode_ = ParseMode::Content;
  ParseMode modeStack_[20] = {};
  int modeDepth_ = 0;
  ErrorPhase phase_ = ErrorPhase::None;

  int hookDepth_ = 0;
  bool abortPending_ = false;
  bool reportingHookFailure_ = false;

  std::vector<InputSource> sources_;
  int stackCapacity_ = 0;
  std::vector<int> lookAhead_;
  // The top source when no look-ahead stands before it and no abort is
  // pending, else null (refreshFrontSource).
  InputSource* frontSource_ = nullptr;
  int line_ = 1;
  long documentBase_ = 0;
  long lineFeeds_ = 0;
  bool inputEnded_ = false;  // Ctrl-Z in the document: no more input
  // The document text comes in pieces (blocks of a stream): a record end
  // whose CR (or LF) was the last character of one piece keeps its partner
  // LF (or CR) at the start of the next, so that a CR LF split between two
  // pieces stays one record end.  0 when no record end is open so.
  int recordEndPartner_ = 0;

  std::string separators_;
  int guardDepth_ = -1;
  std::string guardName_;

  CharClasses classes_;
  mutable std::string rawName_;
  // When set, the raw name is these characters of a source (rawName copies
  // them before the source goes).
  mutable const char* rawText_ = nullptr;
  std::size_t rawLength_ = 0;
  std::vector<std::string> groupNames_;
  std::vector<std::string> groupTokens_;
  int groupConnector_ = 0;
  std::string publicId_;
  std::string systemId_;
  std::string comment_;

  std::vector<OpenEntity> openEntities_;

  // references, comments, marked sections, attribute lists
  int readTextSectionChar(bool rcdata, int depth, std::string& data);
  bool readMarkedSectionStatus(int& status);
  void deliverSectionData(std::string& data);
  void endMarkedSection();
  void keepCharacterReference(int character, bool function, const std::string& text, int end);
  int readLiteralValue(std::string& value, int attribute);
  void readCdataLiteral(std::string& value, int attribute, const std::string& quote);
  bool readLiteralInPlace(std::string& value, int quote);
  std::size_t literalRun(const char* text, std::size_t n, int quote) const;
  void normalizeTokens(std::string& value, int attribute, bool listType);
  void checkGroupAndFixed(const std::string& value, int attribute, bool literal);
  int readValueWithoutName(int element, const std::string& token, AttributeSpecList& list);
  int readDeclaredNameAndVi(int element);
  bool tagEndsAfterName();
  [[gnu::noinline]] int parseGivenOrDefaultAttributes(int element, AttributeSpecList& list);
  int readAttributeNameAndVi(int element, std::string& value, AttributeSpecList& list, bool& done);
  // skipSeparators where one may stand (inline: a tag looks at least
  // once per attribute); outside content, where they reach no host, a
  // lone blank is passed over in place.
  void skipTagSeparators() {
    if (InputSource* s = plainSource(); s && s->position + 1 < s->length && mode_ != ParseMode::Content) {
      const char* text = s->text + s->position;
      if ((text[0] == ' ' || text[0] == '\t') && !isSeparatorChar(static_cast<unsigned char>(text[1]))) {
        s->passOver(1);
        return;
      }
    }
    if (isSeparatorChar(peekChar())) skipSeparators();
  }
  int skipStrayAttributeText();
  bool notationDeclared(const char* name) const;
  EntityDescription* pendingEntityReference_ = nullptr;
  bool referenceConsumed_ = false;  // the last readEntityReference read a reference
  int markedSections_ = 0;
  bool markedSectionsWarned_ = false;
  std::vector<std::string> markedSectionNames_;
  AttributeSpecList globalAttributes_;
  std::string attributeBuffer_;
  bool conrefGiven_ = false;
  bool notationGiven_ = false;
  long attributeValueOffset_ = 0;
  long attributeValueLineFeeds_ = 0;

  // the document instance (parser_content.cpp, parser_tags.cpp)
  void resetInstanceState();
  bool delimiterHere(Delim role, int followKind);
  bool delimiterFollows(int c, int followKind) const;
  int delimiterInPlace(const std::string& d, int followKind, const char* text, std::size_t room, bool verbatim) const;
  int markupToken(int c);
  // nextContentToken's parts: with a host's token hook, and the token the
  // input holds.
  int hostContentToken();
  void reportStartTagLength(int attributesLength, int tagLength);
  void endStartTagWithoutTagc();
  int tokenHere();
  void deliverHeldRecordEnd();
  void reportNonSgmlCharacter(int c);
  void noteContentData();
  void noteContentMarkup() {
    if (lineContent_ == LineContent::kNothing) lineContent_ = LineContent::kMarkup;
  }
  bool freshImplication(int implied);
  void parseContentRecordEnd();
  void recordEndInContent();
  bool parseContentStart(int element);
  void deliverData();  // flushData with data to deliver
  void parseContentMarkup();
  void parseContentReference();
  void parseContentCharacterReference();
  void parseContentData();
  int emptyStartTagElement();
  bool checkEndOfInputInContent();
  // A strict parse keeps every end tag; a lenient one drops those that
  // would close what the document did not mean to close.
  bool keepEndTag(int element) { return strictMode() || keepEndTagLeniently(element); }
  bool keepEndTagLeniently(int element);
  void skipToTagEnd();
  // The tag's TAGC after its name and attributes: true when it was there
  // (and is read).  `seen`: the attribute reader saw a one-character TAGC
  // next, the usual end of a tag, as is one right after an end tag's name.
  bool takeTagc(bool seen) {
    const std::string& tagc = delimiter(Delim::TAGC);
    if (seen || (tagc.size() == 1 && peekChar() == static_cast<unsigned char>(tagc[0]))) {
      nextChar();
      return true;
    }
    skipSeparators();
    return matchDelimiter(Delim::TAGC);
  }
  void openPendingStartTag();
  void parseTextElement(bool rcdata);
  std::int16_t readEnd_ = -2;           // the end tag read (-1: the innermost), -2 none
  bool pendingConref_ = false;
  bool endOfInputReported_ = false;
  std::int16_t pendingStartTag_ = -1;   // read, not yet opened
  std::int16_t impliedStart_ = -1;      // the host's implied start tag
  bool endImplied_ = false;             // the current element is to be ended
  bool startTagNet_ = false;            // the pending start tag ended with NET
  bool pendingHasAttributes_ = false;
  AttributeSpecList pendingAttributes_;
  // The last parseAttributeSpecs read no attribute: the remembered defaults
  // that stand for its list (null otherwise).
  AttributeSpecList* defaultsOnly_ = nullptr;
  // parseAttributeSpecs found the tag's TAGC (one character) right after
  // the name: the tag reader takes it without looking again.
  bool tagcNext_ = false;
  // The pending start tag gave no attribute: its list is these defaults.
  AttributeSpecList* pendingDefaults_ = nullptr;
  std::string data_;                    // character data not yet delivered
  std::string spareData_;               // room for the next piece flushData delivers
  // Per element, its default attribute list as initAttributeList builds it
  // for an element without #CURRENT attributes, and the definitions it was
  // built from.  Emptied when an instance starts (rules may be edited
  // between parses).
  struct DefaultAttributes {
    std::int16_t firstAttribute = -1;
    std::int16_t attributeCount = -1;  // -1: not built
    bool needsCheck = true;  // a required or CURRENT attribute, or an ENTITY or ENTITIES value
    bool hasCurrent = false;  // no list is kept
    std::unique_ptr<AttributeSpecList> list;
    // Attribute names of up to eight characters as tags wrote them (the
    // first in the low byte) with their definitions, as they were found.
    static constexpr int kWrittenNames = 4;
    std::uint64_t writtenNames[kWrittenNames] = {};
    std::int16_t writtenDefinitions[kWrittenNames] = {};
    std::uint8_t writtenCount = 0;
  };
  std::vector<DefaultAttributes> defaultAttributes_;
  // The entry of `element` (record `r`) when it was built for the
  // element's attributes as they are now; null otherwise.
  DefaultAttributes* knownDefaults(int element, const ElementRecord* r) {
    if (!r || element < 0 || static_cast<std::size_t>(element) >= defaultAttributes_.size()) return nullptr;
    DefaultAttributes& known = defaultAttributes_[static_cast<std::size_t>(element)];
    return known.attributeCount == r->attributeCount && known.firstAttribute == r->firstAttribute ? &known : nullptr;
  }
  const DefaultAttributes* knownDefaults(int element, const ElementRecord* r) const {
    return const_cast<SgmlParser*>(this)->knownDefaults(element, r);
  }
  // The token a data run stopped at and where (source, its text and
  // position, the source depth): the content loop's next read there answers it without
  // matching the delimiters again.  Kept for one read only.
  struct KnownToken {
    const InputSource* source = nullptr;
    const char* text = nullptr;
    std::size_t position = 0;
    std::size_t depth = 0;
    int token = 0;
  } knownToken_;
  // The elements implied so far for the pending start tag (the tag by
  // the count of start tags read when it was read).
  std::uint64_t startTagsRead_ = 0;
  struct Implications {
    std::uint64_t tag = 0;
    std::vector<int> elements;
  } implications_;
  bool recordEndHeld_ = false;    // a record end that is data unless the element ends first
  int recordEndsKept_ = 0;        // open elements whose content keeps every record end (htmlKeepsRecordEnds)
  bool elementDataSeen_ = false;  // a record start, data or a proper subelement in the current element
  // What the current line of the current element holds since its record
  // start: a record end after markup alone is no data.
  enum class LineContent : std::uint8_t { kNothing, kMarkup, kData };
  LineContent lineContent_ = LineContent::kNothing;

  std::unique_ptr<SgmlDeclRecord> decl_;
  StringSpace declStrings_;
  DocumentCharset documentCharset_ = DocumentCharset::html();
  bool hasAppinfo_ = false;
  std::string appinfo_;
  std::int32_t quantities_[kQuantityCount] = {};
  DelimiterSet delimiters_;
  bool omittag_ = false;
  bool shorttag_ = false;
  bool formal_ = false;

  // rule tables, content models, model compiler
  ParserRules rules_;
  ContentModel contentModel_{*this, rules_};
  ModelCompiler modelCompiler_;
};

// Inline so that the many calls on hot paths cost no call.
inline SgmlParser& sgml_parser() {
  static SgmlParser parser;
  return parser;
}

template <class Body>
bool SgmlParser::abortPoint(Body&& body) {
  try {
    body();
    return true;
  } catch (const SgmlAbort&) {
    abortPending_ = false;
    refreshFrontSource();
    return false;
  } catch (const std::bad_alloc&) {
    abandonForMemory();
    return false;
  }
}

template <class R, class... P, class... A>
R SgmlParser::callHook(R (*hook)(P...), A&&... args) {
  if constexpr (std::is_void_v<R>) {
    if (hook) guardHook([&] { hook(std::forward<A>(args)...); });
  } else {
    R result{};
    if (hook) guardHook([&] { result = hook(std::forward<A>(args)...); });
    return result;
  }
}

template <class Call>
void SgmlParser::guardHook(Call&& call) {
  bool failed = false;
  bool outOfMemory = false;
  ++hookDepth_;
  catch_frame([&] { call(); },
              [&] {
                failed = true;
                AppFail* failure = current_failure();
                outOfMemory = failure && failure->kind() == AppFail::OutOfMemory;
                set_pending_failure(nullptr);
              });
  --hookDepth_;
  if (failed) hookFailed(outOfMemory);
  if (abortPending_ && hookDepth_ == 0) finishDeferredAbort();
}
