// DocumentBuilder: the host of one SGML parse that turns the parser's
// events into the node tree of a document.
//
// The builder installs small forwarding functions in the parser's hook
// tables; each calls the matching virtual operation of the builder that is
// parsing now (one parse at a time, program-wide), so a subclass (the HTML
// loader) changes a hook by overriding one operation.  Nodes go in at a
// moving insertion point: a text-bearing node and an offset.  A container
// (element, comment, marked section) is entered when it starts and left
// when it ends; a leaf (reference, processing instruction, a container
// just closed) becomes the last leaf, after which the next node goes.
//
// Invariants:
//  - no failure unwinds through the parser: every node operation runs in
//    its own catch frame and turns a failure into parser error 198;
//  - entity references are never expanded: each becomes an entity
//    reference node, and declarations go to the document's tables;
//  - character data never carries a NUL into a text node (the NUL stands
//    for a child there): NUL bytes and references to character 0 are
//    dropped with one warning per parse;
//  - every parser error ends the parse; the caller then receives the
//    cancel failure, and may read the last error number and offset.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/build/element_name_cache.h"
#include "document/build/utf8_import.h"
#include "libnvlocal/script_obj.h"
#include "sgml/entity_description.h"
#include "sgml/parser_hooks.h"

class AppFail;
class BuildPoint;
class BuildTarget;
class DocLocation;
class Document;
class DocNode;
class EntityTable;
class NameDictionary;
class MemoryStream;
class ObjectStream;
class ProcessingInstructionNode;

class DocumentBuilder : public ObjectBase {
 public:
  enum class SourceKind : int { Stream = 0, Text = 1, Document = 2 };
  static constexpr int kBlockSize = 512;
  static constexpr int kOutOfMemoryError = 198;

  DocumentBuilder();
  ~DocumentBuilder() override;
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;
  const char* className() override { return "DocumentBuilder"; }

  // ---- the parse operations (true on success; a failed parse raises the
  // cancel failure) ----
  bool parseStream(BuildTarget& target, ObjectStream& stream);
  bool parseText(BuildTarget& target, const char* text, std::int32_t length);
  // Parses the source's text into the target: a source without rules as
  // its plain text, any other as its writer writes it.
  bool reparseDocument(BuildTarget& target, BuildTarget& source);
  // The positions of the range are recorded during the next parseText.
  void setSourceRange(std::int32_t start, std::int32_t end);

  // ---- settings a creator makes before the parse ----
  void setQuiet(bool on) { quiet_ = on; }
  bool quiet() const { return quiet_; }
  void setKeepWhiteSpace(bool on) { keepWhiteSpace_ = on; }
  bool keepWhiteSpace() const { return keepWhiteSpace_; }
  // Decode the input as its byte-order mark or META charset says (UTF-8,
  // UTF-16 and UTF-32 pages; valid UTF-8 that is not plain ASCII), and
  // refuse a page in a character set that cannot be converted; on by
  // default.
  void setDecodeUtf8(bool on) { decodeUtf8_ = on; }

  SourceKind sourceKind() const { return sourceKind_; }

  // ---- results ----
  struct Position {
    DocNode* node = nullptr;
    std::uint32_t offset = 0;
  };
  const Position& rangeStartPosition() const { return rangeStartPosition_; }
  const Position& rangeEndPosition() const { return rangeEndPosition_; }
  // NUL characters dropped from character data in the last parse.
  int droppedNuls() const { return droppedNuls_; }

  // ---- node operations ----
  enum class AddMode { Container = 0, Leaf = 1 };
  void addNode(DocNode* node, AddMode mode);
  ProcessingInstructionNode* addProcessingInstruction(const char* text, const char* name);
  ElementIndex elementIndex(const char* name, int noAsk);

  // ---- the operations the forwarding hooks call ----
  virtual int loadRulesForDoctype(const char* name, const char* publicId, const char* systemId);
  virtual int usesRulesFile(const char* name, const char* publicId, const char* systemId);
  virtual void characterReference(int character, int isFunctionName, const char* text, int referenceEnd);
  virtual void startElement(ElementIndex element, AttributeSpecList* attributes);
  virtual void endElement(ElementIndex element);
  virtual void characterData(const char* text, int length);
  virtual void separatorText(const char* text);
  virtual void dataEntity(EntityDescription* entity);
  virtual void markedSectionStart(const MarkedSectionStatus* status);
  virtual void markedSectionEnd();
  virtual void processingInstruction(const char* text);
  virtual void comment();
  virtual void commentText(const char* text);
  virtual void closeCurrentElement();
  virtual ElementIndex impliedStartTag(ElementIndex element);
  virtual int canOmitEndTag(ElementIndex element);
  virtual ElementIndex impliedContainer(ElementIndex element);
  virtual int ignoreStartTag(ElementIndex element);
  virtual int ignoreEndTag(ElementIndex element);
  virtual int filterError(int error);
  virtual EntityDescription* entityReference(EntityDescription* entity, int referenceEnd);
  virtual void entityDeclared(const char* name, int parameter, const char* text, int kind);
  virtual void externalEntityDeclared(const char* name, const char* systemId, const char* publicId,
                                      const char* notation, int kind, int parameter);
  virtual void internalEntityDeclared(const char* name, int parameter, const char* text);
  virtual void entityComment(const char* name, int parameter, const char* comment);
  virtual EntityDescription* lookupEntityStub(const char* name, int parameter);
  virtual int parameterEntityReference(const char* name);
  virtual void beginParse();
  virtual void readStreamInput();
  virtual void readTextInput();
  virtual void readDocumentInput();
  virtual int attributeIndex(const char* name, ElementIndex element);
  virtual const char* attributeValueReplacement(ElementIndex element, const char* value);
  virtual const char* nameGroupValueReplacement(int attribute, const char* value);
  virtual int prescanMarkup();
  // Whether prescanMarkup is to be asked before each content token (asked
  // once the first input is read); the builder's own answers no.
  virtual bool watchesTokens() { return false; }
  // Whether preformatted content keeps every line end it is given (then
  // reparsed text is written so); the builder's own follows the record-end
  // rules.
  virtual bool keepsPreformattedLineEnds() const { return false; }
  virtual ElementIndex unknownElement(const char* name);
  // Inserts text at the insertion point (character data, separators,
  // comment texts); the one place subclasses filter text.
  virtual void appendText(const char* text, std::int32_t length);

  // ---- program-wide state of the running parse ----
  static DocumentBuilder* current();
  static int lastError();
  static long lastErrorOffset();

  // The parse of one builder (the three parse operations end here).
  friend bool parse_with_builder(DocumentBuilder& builder, BuildTarget& target, SourceKind kind);

 protected:
  BuildTarget* target() const { return target_; }
  EntityTable* generalEntities() const { return generalEntities_; }
  NameDictionary* parameterEntities() const { return parameterEntities_; }
  // The insertion point's node and (collapsed) offset.
  DocNode* pointNode() const;
  std::uint32_t pointStart() const;
  // Moves the insertion point into `node` at `offset`, or after `node` in
  // its parent (the node becomes the last leaf; normalized at element and
  // marked-section ends).
  void enterNode(DocNode* node, std::uint32_t offset);
  void leaveNode(DocNode* node, bool normalize = false);
  // A new node is checked before use: null or a pending failure deletes it
  // and reports error 198; false then.
  bool checkNewNode(DocNode* node);
  // Character data as it goes into the tree: NULs and other control
  // characters but tab and the line ends dropped; decoded from
  // UTF-8 when the document is.
  void deliverText(const char* text, std::int32_t length);
  // The block a stream parse fed last (for the loader's first-block look).
  const std::string& lastBlock() const { return lastBlock_; }
  bool utf8Decoding() const { return utf8_; }
  void setUtf8Decoding(bool on);
  // The whole input of a stream parse when it is at hand (a memory stream),
  // else nothing.
  std::optional<std::string_view> wholeInput() const;
  void reportOutOfMemory();
  static void setLastErrorOffset(long offset);

 private:
  void insertTextHere(const char* text, std::int32_t length);
  void insertCodePoint(std::uint32_t code);
  void insertCharRefNode(std::uint32_t code);
  void warnDroppedNul();
  void warnDroppedControl(const char* what);
  void deliverPiece(const char* text, std::int32_t length);
  void flushHeldText();
  void finishText();
  // Copies the document's notation declarations into the target's store;
  // answers the failure that stopped it (taken out of the failure state),
  // null when all went in.
  AppFail* recordNotations();
  void decideEncoding();
  // Reads what is left of the stream into converted_ and parses from there.
  void readRestIntoMemory();
  bool reparseWrittenText(BuildTarget& target, BuildTarget& source);
  void reportProgress();
  void recordPosition(Position& position);
  void copyAttributes(class ElementNode& node, ElementIndex element, AttributeSpecList& attributes);
  std::uint16_t resolveEntity(const char* name);
  void applyPendingComment(const char* name, int parameter);
  template <class Body>
  void recordDeclaration(Body&& body);

  BuildTarget* target_ = nullptr;
  EntityTable* generalEntities_ = nullptr;
  NameDictionary* parameterEntities_ = nullptr;
  std::unique_ptr<BuildPoint> point_;  // the insertion point, for one parse
  bool failed_ = false;
  bool quiet_ = false;
  SourceKind sourceKind_ = SourceKind::Stream;
  DocNode* lastLeaf_ = nullptr;
  ObjectStream* stream_ = nullptr;
  std::uint32_t remaining_ = 0;
  std::int32_t blockCount_ = -1;
  const char* text_ = nullptr;
  std::int32_t textLength_ = 0;
  bool keepWhiteSpace_ = false;
  bool rangeOn_ = false;
  std::int32_t rangeStart_ = -1;
  std::int32_t rangeLength_ = -1;
  Position rangeStartPosition_;
  Position rangeEndPosition_;
  int rangeStep_ = 0;
  // UTF-8 import.
  bool decodeUtf8_ = true;
  bool encodingDecided_ = false;
  bool utf8_ = false;
  std::unique_ptr<MemoryStream> converted_;  // kind 0: the page read into memory (a UTF-16 or UTF-32 one as UTF-8)
  std::unique_ptr<MemoryStream> writtenText_;  // kind 2: the other document's text
  bool textFed_ = false;
  Utf8Decoder decoder_;
  std::string lastBlock_;
  int droppedNuls_ = 0;
  ElementNameCache elementNames_;
  std::vector<int> attributeByOrder_;  // copyAttributes' entry of each written position
  std::string pendingComment_;  // an entity declaration's comment, before its name is known
  bool hasPendingComment_ = false;
};

bool parse_with_builder(DocumentBuilder& builder, BuildTarget& target, DocumentBuilder::SourceKind kind);

// The short forms: a builder made, used for one parse and destroyed.
bool parse_markup_string(BuildTarget& target, const char* text, std::int32_t length);
bool parse_markup_string(Document& document, const char* text, std::int32_t length);
// Markup text (NUL-terminated) into the document; false when the parse
// failed (the parser has reported why, and no failure is left pending).
bool parse_into_document(Document& document, const char* text);
// The source document's text parsed into the target document.
bool reparse_document_text(Document& target, Document& source);
