// DocWriter: writes a document, or a range of it, as SGML or HTML text on
// an ObjectStream.
//
// A writer is a location over the range it writes.  It is made for one
// output: constructed (its settings taken from export_settings() and the
// mapper from application_entity_mapper()), optionally adjusted, written
// once with writeTo, then destroyed.  writeTo runs the location's bounded
// forward walk (scanText), visiting hidden nodes and passing over
// generated ones; the writer writes from the walk's call-backs, and the
// location marks the current place at each of them.
//
// Output state, what holds between call-backs:
//  - column: characters written since the last line end (a character is
//    one byte of code page 1252, whatever the output encoding);
//  - at indentation: column == indent level x indent step; at the line
//    start: nothing written since the last line end and its indentation;
//  - held blank: the blank removed from the end of the last text run; it
//    is written, or turned into a line end, before the next output;
//  - inline depth: open nodes inside which no line breaks are added; the
//    tag lists act only at inline depth 0;
//  - may-break-here: line breaks may be added inside the current node;
//  - content seen: something has been written inside the current node
//    (text, a reference, a proper subelement);
//  - breaks-here: breaksLine of the node the walk is in (while a node is
//    left the walk is already in its parent);
//  - the node state: these two, whether the text of the node the walk is
//    in is mapped, and its element facts, answered once as the walk enters
//    the node; the states outside the open nodes are kept on a stack that
//    grows as needed;
//  - ignored node: while set nothing is written (its content is passed
//    over); a range inside such a node writes nothing.
// Output pieces collect in a buffer that goes to the stream in blocks and
// when writeTo ends (so the stream holds the whole output only once writeTo
// has returned); with UTF-8 output each byte above 127 is written as the
// UTF-8 form of its code page 1252 character.
//
// Where line ends are added: in element content (breaksLine) anywhere a
// separator may stand; inside tags; and in content with data (what a
// browser shows) only in place of a blank between two pieces of data of
// one element, where the parser reads the line end back as that blank.
// Never in mixed content between tags or beside text where the tree has
// no blank: the parser would read the line end as data (or drop it where
// a browser still shows a blank), and the page would change.
//
// Attribute values: the loader keeps a reference to an entity as it was
// written ("&amp;"), and a numeric reference to a character above 255 for
// that character; both are written as they are.  Any other "&" that a
// strict parse would take for the start of a reference ("&y=2", "&#38;"
// typed by a user) is written as a reference to the ampersand.
//
// Mapped characters: a mapper's entity reference that the document cannot
// resolve is replaced by the character's numeric reference, so that what
// the writer writes always reads back.
//
// Tracking mode (validation): no added line breaks, CR LF line ends, and
// instead of writeTo a walk that hands out one piece at a time
// (writeNextPiece), so that the location tells where the reader of the
// pieces is in the tree.
//
// Variants override the block questions (mayBreakInside, isBlock, both
// false here), the list test and the attribute writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/writer/char_entities.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/writer/doc_writer_settings.h"

class DocNode;
class Document;
class EditableRules;
class ElementNode;
class EntityStore;
class EntityTable;
class NameDictionary;
class ObjectStream;
class SgmlDeclaration;

// What the writer reads of the document being written.
struct WriterDocument {
  DocNode* root = nullptr;
  const EditableRules* rules = nullptr;  // null: a document without rules
  const EntityTable* entities = nullptr;
  const NameDictionary* parameters = nullptr;
  const EntityStore* notations = nullptr;  // null: none of its own
  const SgmlDeclaration* declaration = nullptr;  // null: the default one
  const char* doc_type_name = nullptr;
  const char* public_id = nullptr;
  const char* system_id = nullptr;
  bool utf8 = false;  // the document was read as UTF-8 and is written so
  bool html = true;   // its rules are HTML's (rules_are_html): HTML's writing applies

  static WriterDocument of(const Document& document);
};

namespace prolog_flag {
constexpr uint16_t kDoctype = 1;
constexpr uint16_t kSgmlDeclaration = 2;
}  // namespace prolog_flag

// What was last written.
enum class LastOutput : int { StartTag = 0, Text = 1, EndTag = 2, Reference = 3 };

// Answers of startNode (what the walk does with the node).
enum class EnterAnswer : int { Stop = 0, Descend = 1, PassOver = 2 };

class DocWriter : public DocLocation {
 public:
  // The whole content of the document root.
  DocWriter(const WriterDocument& document, bool tracking = false);
  // [start, end) in node (a node of the document's tree).
  DocWriter(const WriterDocument& document, DocNode* node, uint32_t start, uint32_t end,
            bool tracking = false);
  // The range of a location (a selection).
  DocWriter(const WriterDocument& document, const DocLocation& location, bool tracking = false);
  // The same in the document that owns the location's root (none: a
  // document without rules).
  explicit DocWriter(const DocLocation& location, bool tracking = false);
  ~DocWriter() override;
  DocWriter(const DocWriter&) = delete;
  DocWriter& operator=(const DocWriter&) = delete;

  // Answers the old maximum; with apply stores the length and turns line
  // breaks on exactly when it is above 0.
  int setMaxLineLength(bool apply, int length);
  // Answers the old mode; only 1, 2 and 3 are taken.
  int setLineEnds(int mode);
  EntityMapper setEntityMapper(EntityMapper mapper);
  uint16_t prologFlags() const { return prolog_flags_; }
  void setPrologFlags(uint16_t flags) { prolog_flags_ = flags; }
  bool rangeExport() const { return range_export_; }
  void setRangeExport(bool on) { range_export_ = on; }
  // Element ids ended by -1 (copied); null for none.
  void setSkipList(const int* ids);
  void setNoAmpersand(bool on) { no_ampersand_ = on; }
  bool utf8() const { return utf8_; }
  void setUtf8(bool on) { utf8_ = on; }
  bool addLineBreaks() const { return add_line_breaks_; }
  // The reader keeps every line end of preformatted content as it stands
  // (the HTML loader does): no line end is added before an end tag there
  // for the reader to drop.
  void setPreformattedLineEndsKept(bool on) { preformatted_line_ends_kept_ = on; }
  int column() const { return column_; }

  // Writes the range.
  void writeTo(ObjectStream& stream);
  // Writes the range to a file: into a temporary file in the same folder,
  // renamed over the target when complete.  A failure raises FileError and
  // leaves an existing target as it was.
  void writeToFile(const char* path);

  // ---- tracking mode (doc_writer_tracking.cpp) ----
  // The walk of a tracking writer hands out its output a piece at a time,
  // so that a reader of the pieces can tell where in the tree it is.
  // Starts the output on the stream, the walk at the range's start or,
  // with from_document_start, at the start of the document (the range
  // then only ends the walk).
  void beginTracking(ObjectStream& stream, bool from_document_start = false);
  // Writes the next piece to the stream: the walk goes on from the
  // location until it has written a start tag, an end tag, a reference or
  // a marked-section start, or has passed the end of its range.  False
  // when nothing was left to write.
  bool writeNextPiece();
  bool trackingFinished() const { return track_finished_; }
  // Bytes of the last piece.
  uint64_t pieceLength() const { return flushed_ - piece_begin_; }
  // Makes the location a caret where an error lies that a reader of the
  // last piece found with `unconsumed` of its bytes not yet read;
  // `text_refused`: the error is text where none is allowed.
  void placeAtError(long unconsumed, bool text_refused);

  // Prolog (writer_prolog.cpp).
  void writeSgmlDeclaration();
  void writeDoctype();
  void writeEntityDeclaration(uint16_t entity);
  void writeExternalId(const char* public_id, const char* system_id, bool doctype_form);

 protected:
  // The location's walk call-backs, handed to the writer's own.
  bool onScanStart() override { return beginOutput(); }
  bool onTextRun(const char* text, uint32_t length) override { return writeText(text, length); }
  int onEnterNode(DocNode* node) override { return static_cast<int>(startNode(node)); }
  bool onLeaveNode(DocNode* node) override { return endNode(node); }
  void onScanEnd(bool completed) override { finishOutput(completed); }

  // Walk call-backs.
  virtual bool beginOutput();
  virtual bool writeText(const char* text, uint32_t length);
  virtual EnterAnswer startNode(DocNode* node);
  virtual bool endNode(DocNode* node);
  virtual void finishOutput(bool completed);

  // Block questions and the variants' hooks.
  virtual bool mayBreakInside(DocNode* node);
  virtual bool isBlock(DocNode* node);
  virtual bool nameInList(const char* name, ExportList list);
  virtual void writeAttributes(ElementNode* element, std::string& tag);
  // Whether writeAttributes leaves the attribute out.
  virtual bool omitsAttribute(ElementNode* element, const char* name);
  // Whether the reader keeps the line ends of preformatted content
  // (setPreformattedLineEndsKept).
  virtual bool preformattedLineEndsKept() const { return preformatted_line_ends_kept_; }

  // Output primitives.
  using DocLocation::write;  // the stream form
  void write(std::string_view text, bool no_break);
  // Whether write would end the line at the text (the column is past the
  // maximum and breaks are allowed).
  bool breaksAt(bool no_break) const { return add_line_breaks_ && !no_break && column_ > max_line_length_; }
  // indent: the indentation follows (at inline depth 0).
  void newLine(bool keep_held, bool indent = true);
  void writeIndent();
  // data_follows: what comes next is data or a proper subelement, before
  // which a held blank may become a line end.
  void prepareText(size_t length, bool data_follows = false);
  // in_line: the text holds no CR or LF (the column just moves on).
  // Inline: every piece of a text run comes here.
  void writeWrapped(std::string_view text, bool in_line = false) {
    if (ignored_) return;
    last_output_ = LastOutput::Text;
    if (may_break_here_ && add_line_breaks_)
      wrapText(text, in_line);
    else if (in_line)
      writeInLine(text);
    else
      writeRaw(text);
    if (!text.empty()) content_seen_ = true;
  }
  void wrapText(std::string_view text, bool in_line);
  void writeMapped(std::string_view text);
  // The bytes as they are: no column, no breaks.  Inline: every tag and
  // piece of text comes here.
  void emit(std::string_view text) {
    if (ignored_ || !stream_ || text.empty()) return;
    fresh_line_ = false;
    if (utf8_ || text.size() > kOutputBlock - output_used_) return emitSlowly(text);
    std::memcpy(output_.data() + output_used_, text.data(), text.size());
    output_used_ += text.size();
  }
  // emit for UTF-8 output and for a piece that does not fit the buffer.
  void emitSlowly(std::string_view text);
  // The bytes into the buffer (a piece larger than it straight on).
  void emitBytes(std::string_view text);
  // Hands the buffered output to the stream.
  void flushOutput();
  // Takes the stream and the writer's own location as the range to write,
  // with an empty output buffer.
  void startOutput(ObjectStream& stream);

  // What the writer asks of every element of one id, looked up once per
  // output: the rules, the skip list and the export lists do not change
  // while a range is written.
  struct ElementFacts {
    bool skipped = false;       // in the skip list
    bool preformatted = false;  // one of the elements whose lines are kept
    int content_type = -1;
    const char* name = "";
    bool included = false;    // an inclusion of some element's model
    std::string start_tag;    // "<NAME", attributes to follow
    std::string open_tag;     // "<NAME>", the tag without attributes
    std::string end_tag;      // "</NAME>"
    uint16_t lists_asked = 0;  // bit per ExportList: nameInList answered
    uint16_t lists_in = 0;     // bit per ExportList: its answer
  };
  // The facts of an element node's id; null for other nodes.  Asked many
  // times for every node, so the hit is inline.  They stay where they are
  // for the whole output.
  ElementFacts* factsOf(DocNode* node) {
    if (!node) return nullptr;
    int kind = node->kind();
    if (kind != 9 && kind != 10 && kind != 15) return nullptr;
    auto id = static_cast<size_t>(node->elementId());
    if (id < facts_.size() && facts_[id]) return facts_[id].get();
    return lookUpFacts(id);
  }
  ElementFacts* lookUpFacts(size_t id);
  // nameInList for an element's name, asked once per element id and list
  // (facts null: asked each time).  Asked several times per element, so
  // the known answer is inline.
  bool inList(ElementFacts* facts, const char* name, ExportList list) {
    auto bit = static_cast<uint16_t>(1u << static_cast<int>(list));
    if (facts && (facts->lists_asked & bit)) return (facts->lists_in & bit) != 0;
    return askList(facts, name, list);
  }
  bool askList(ElementFacts* facts, const char* name, ExportList list);

  // Questions on nodes.
  bool isPreformatted(DocNode* node);
  bool breaksLine(DocNode* node);
  // breaksLine of a node not in the skip list, its facts known.
  bool ownBreaksLine(DocNode* node, const ElementFacts* facts);
  bool breaksHere() const { return breaks_here_; }
  bool staysEmpty(DocNode* node, const ElementFacts* facts);
  const char* nodeName(DocNode* node);  // "!--" for a comment
  bool atIndentation() const { return column_ == indentWidth(); }
  // Nothing written since the last line end and its indentation.
  bool atLineStart() const { return fresh_line_ && column_ == (may_break_here_ ? indentWidth() : 0); }
  int indentWidth() const { return indent_level_ * indent_step_; }
  // may_break: mayBreakFor the node.
  void pushNodeState(DocNode* node, ElementFacts* facts, bool may_break);
  void popNodeState();
  bool mayBreakFor(DocNode* node, const ElementFacts* facts);
  // Whether the writer maps the characters of the node's own text.
  bool mapsText(DocNode* node, const ElementFacts* facts);

  const WriterDocument& document() const { return doc_; }
  ObjectStream* stream() const { return stream_; }

  bool tracking() const { return tracking_; }
  LastOutput lastOutput() const { return last_output_; }

 private:
  void reset(bool tracking);
  // Tracking mode.
  bool trackText(const char* text, uint32_t length);
  // Whether the walk, entering the node, has passed the range's end.
  bool passesRangeEnd(const DocNode* node) const;
  // Stops the walk after a piece that ended with the node's markup; the
  // walk resumes at (node, offset).
  EnterAnswer stopAfter(DocNode* node, DocNode* resume, uint32_t offset);
  void findIgnoredAncestor();
  void writeProlog();
  void enterMarkedSection(DocNode* node);
  void enterReference(DocNode* node);
  void enterProcessingInstruction(DocNode* node);
  void enterElement(DocNode* node, ElementFacts* facts, bool may_break);
  void beforeStartTag(ElementFacts* facts, const char* name, bool& own_line, bool may_break,
                      DocNode* node);
  void writeStartTag(DocNode* node, const ElementFacts* facts, const char* name, bool own_line);
  bool placeTagBreak(DocNode* node, bool& after);
  void writeTagName(std::string_view tag, bool own_line, bool after);
  // own_line: breaksLine of the node.
  void leaveElement(DocNode* node, ElementFacts* facts, bool own_line);
  void leaveMarkedSection();
  void writeTextPiece(std::string_view text);
  void writeLineEnd();
  void writeBlankLineBreak();
  void writeRaw(std::string_view text);
  // writeRaw for text without CR or LF (tags, words, pieces of a run).
  void writeInLine(std::string_view text) {
    if (ignored_) return;
    emit(text);
    column_ += static_cast<int>(text.size());
  }
  void writeGeneralEntities(bool& bracket_open);
  // The notations the document declared itself (with range export, those
  // the declared entities name).
  void writeNotations(bool& bracket_open);
  void writeParameterEntity(uint16_t id);
  std::vector<uint16_t> referencedEntities() const;
  void lookUpPreformattedIds();
  void lookUpMappedCharacters();
  // The text between literal quotes: double quotes, or apostrophes when
  // it holds a double quote; double quotes when it holds both, with each
  // double quote written as a character reference.
  std::string quotedLiteral(const char* text) const;
  bool appendAttributeLiteral(std::string& out, const char* value) const;
  static bool startsReference(const char* ampersand);
  static size_t wideCharacterReference(const char* ampersand);
  size_t resolvableEntityReference(const char* ampersand) const;
  // Whether the document resolves a reference to the entity (declared in
  // it or in its rules' entity sets).
  bool resolvesEntity(std::string_view name) const;
  // The reference written for a character that would read as markup:
  // ERO name REFC when the document resolves the name, else the numeric
  // reference.
  std::string markupCharacterReference(unsigned char c, const char* name) const;
  // A mapper's answer for c as written: an entity reference the document
  // does not resolve becomes the numeric reference.
  std::string resolvableReplacement(unsigned char c, const char* entity) const;
  bool isIncluded(int element) const;

  // The document, and the range as writeTo found it (the location moves).
  WriterDocument doc_;
  DocNode* range_node_ = nullptr;
  uint32_t range_start_ = 0;
  uint32_t range_end_ = 0;

  ObjectStream* stream_ = nullptr;
  static constexpr size_t kOutputBlock = 64 * 1024;
  std::string output_;      // kOutputBlock bytes, the first output_used_ of them
  size_t output_used_ = 0;  // written, not yet handed to the stream
  std::string utf8_piece_;  // emitSlowly's UTF-8 form of a piece, kept for its room
  uint16_t prolog_flags_ = 0;
  bool range_export_ = false;
  int max_line_length_ = 0;
  int column_ = 0;
  bool fresh_line_ = true;
  bool add_line_breaks_ = false;
  bool text_written_ = false;
  // The last text written in the current element ended with a line end of
  // its own: no data, element or reference has come since.
  bool text_line_end_ = false;
  char held_blank_ = 0;
  bool may_break_here_ = false;
  bool content_seen_ = false;
  // The held blank follows content of its element: as a line end it would
  // be data, not the element's first record end.
  bool held_after_content_ = false;
  EntityMapper mapper_ = nullptr;
  LineEnds line_ends_ = LineEnds::MsDos;
  bool tracking_ = false;
  LastOutput last_output_ = LastOutput::StartTag;
  uint16_t indent_level_ = 0;
  int indent_step_ = 2;
  bool no_ampersand_ = false;
  bool utf8_ = false;
  bool preformatted_line_ends_kept_ = false;
  DocNode* ignored_ = nullptr;
  std::vector<int> skip_list_;

  // State of one output.
  uint32_t inline_depth_ = 0;
  bool blank_line_written_ = false;
  bool blank_line_pending_ = false;
  bool line_break_pending_ = false;
  bool preformatted_looked_up_ = false;
  std::vector<int> preformatted_ids_;
  std::vector<std::unique_ptr<ElementFacts>> facts_;  // by element id, for one output
  // The mapper's answers by character code, for one output; the text
  // scan stops at mapped characters and at line ends.
  enum CharStop : uint8_t { kPlain, kMapped, kLineEnd };
  bool mapped_looked_up_ = false;
  CharStop stops_[256] = {};
  std::string replacements_[256];
  bool replacement_in_line_[256] = {};
  // The first character from p on that is no kPlain; end when none is.
  static const char* nextStop(const CharStop* stops, const char* p, const char* end);
  bool breaks_here_ = false;
  bool maps_text_here_ = false;
  ElementFacts* facts_here_ = nullptr;
  std::string text_run_;  // writeText's copy of a run, kept for its room
  std::string attribute_piece_;  // writeAttributes' piece, kept for its room
  // A node state, kept on outer_states_ for the node around each open node.
  struct OuterState {
    bool may_break;
    bool breaks;
    bool maps_text;
    bool content_seen;
    ElementFacts* facts;
  };
  std::vector<OuterState> outer_states_;

  // Tracking mode: bytes handed to the stream, those before the piece
  // being written, and what the last two pieces ended with: the node whose
  // markup came last, and the last text run (its node and offset, where
  // its output began in the piece, the piece offset after each of its
  // characters).
  struct TrackedPiece {
    LastOutput output = LastOutput::StartTag;
    uint64_t length = 0;
    DocNode* node = nullptr;
    DocNode* run_node = nullptr;
    uint32_t run_start = 0;
    uint64_t run_offset = 0;
    std::vector<uint32_t> run_ends;
  };
  void placeInPiece(const TrackedPiece& piece, long read, bool text_refused);
  uint64_t flushed_ = 0;
  uint64_t piece_begin_ = 0;
  bool track_started_ = false;
  bool track_finished_ = false;
  TrackedPiece piece_;
  TrackedPiece previous_piece_;
};
