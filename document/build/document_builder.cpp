// The builder's parse operations, the running of one parse, the insertion
// point and the feeding of input.
#include "document/build/document_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/build/document_builder_state.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/writer/doc_writer.h"
#include "document/build/document_builder_target.h"
#include "document/build/page_encoding.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "document/build/utf8_import.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/object_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr int kNoMoreReports = (1 << 28) - 1;

// The granularity texts grow by while a tree is built.  Built texts are
// mostly a few words each and nobody types into them during the build, so
// narrow granules make a big page's tree a sixth smaller; later edits
// reserve with the program's granularity again.
constexpr std::uint32_t kBuildGrowth = 16;

// Narrows the growth of texts for one parse and puts it back afterwards.
class NarrowTextGrowth {
 public:
  NarrowTextGrowth() : saved_(counted_string_growth()) {
    while (counted_string_growth() > kBuildGrowth) counted_string_shrink_growth();
  }
  ~NarrowTextGrowth() {
    while (counted_string_growth() < saved_) counted_string_grow_growth();
  }
  NarrowTextGrowth(const NarrowTextGrowth&) = delete;
  NarrowTextGrowth& operator=(const NarrowTextGrowth&) = delete;

 private:
  std::uint32_t saved_;
};

// Settles the failure a node operation's frame caught.
void settle() { set_pending_failure(nullptr); }
}  // namespace

// The insertion point.  It moves only among the nodes of the tree being
// built, so it keeps the root it was placed in instead of looking the root
// up, a walk from the node, at every move.
class BuildPoint : public DocLocation {
 public:
  using DocLocation::DocLocation;
  void moveTo(DocNode* node, std::uint32_t offset) { relocate(node, offset, offset); }

 protected:
  DocRootNode* editedTree() const override { return root(); }
};

DocumentBuilder::DocumentBuilder() = default;
DocumentBuilder::~DocumentBuilder() = default;

DocumentBuilder* DocumentBuilder::current() { return builder_state().current; }
int DocumentBuilder::lastError() { return builder_state().lastError; }
long DocumentBuilder::lastErrorOffset() { return builder_state().lastErrorOffset; }
void DocumentBuilder::setLastErrorOffset(long offset) { builder_state().lastErrorOffset = offset; }

// ---- the parse operations ----

bool DocumentBuilder::parseStream(BuildTarget& target, ObjectStream& stream) {
  stream_ = &stream;
  stream.seekEnd();
  std::int64_t size = stream.tell();
  stream.rewind();
  remaining_ = size > 0 ? static_cast<std::uint32_t>(size) : 0;
  blockCount_ = -1;
  encodingDecided_ = !decodeUtf8_;
  // Decided before the parse starts, so that a page the import cannot read
  // is refused with its own failure rather than a parser error.
  target_ = &target;
  sourceKind_ = SourceKind::Stream;
  if (!encodingDecided_) decideEncoding();
  return parse_with_builder(*this, target, SourceKind::Stream);
}

bool DocumentBuilder::parseText(BuildTarget& target, const char* text, std::int32_t length) {
  text_ = text;
  textLength_ = text ? length : 0;
  encodingDecided_ = true;  // texts inside the system are code page 1252 already
  return parse_with_builder(*this, target, SourceKind::Text);
}

bool DocumentBuilder::reparseDocument(BuildTarget& target, BuildTarget& source) {
  if (source.compiledRules()) return reparseWrittenText(target, source);
  DocNode* root = source.rootNode();
  if (!root || !root->hasText()) return false;
  const CountedString& text = static_cast<TextNode*>(root)->text();
  std::string copy(text.data(), text.length());
  return parseText(target, copy.c_str(), static_cast<std::int32_t>(copy.size()));
}

// The source's text as its writer gives it, fed to the parser.
bool DocumentBuilder::reparseWrittenText(BuildTarget& target, BuildTarget& source) {
  bool ok = false;
  catch_frame(
      [&] {
        writtenText_ = std::make_unique<MemoryStream>(200);
        textFed_ = false;
        {
          DocWriter writer(source.writerDocument());
          writer.setPreformattedLineEndsKept(keepsPreformattedLineEnds());
          writer.writeTo(*writtenText_);
        }
        encodingDecided_ = true;
        ok = parse_with_builder(*this, target, SourceKind::Document);
      },
      [] { set_pending_failure(nullptr); });
  writtenText_.reset();
  return ok;
}

void DocumentBuilder::setSourceRange(std::int32_t start, std::int32_t end) {
  rangeOn_ = true;
  rangeStart_ = start;
  rangeLength_ = end - start;
  rangeStep_ = 0;
}

bool parse_with_builder(DocumentBuilder& b, BuildTarget& target, DocumentBuilder::SourceKind kind) {
  NarrowTextGrowth growth;
  BuilderState& st = builder_state();
  st.current = &b;
  st.lastError = 0;
  st.nulWarned = false;
  st.rulesFailure = nullptr;
  b.sourceKind_ = kind;
  b.target_ = &target;
  b.generalEntities_ = &target.generalEntities();
  b.parameterEntities_ = &target.parameterEntities();
  b.lastLeaf_ = nullptr;
  b.point_ = std::make_unique<BuildPoint>(target.rootNode(), 0, 0);
  b.droppedNuls_ = 0;
  b.hasPendingComment_ = false;
  b.elementNames_.clear();
  b.beginParse();
  install_builder_hooks(false);
  parser_hooks().import.readMoreInput();
  install_builder_hooks(true);
  SgmlParser& p = sgml_parser();
  bool ok = p.sgmlParse();
  if (ok) b.finishText();
  AppFail* unrecorded = ok ? b.recordNotations() : nullptr;
  if (CompiledRules* rules = target.compiledRules()) rules->entitySets().releaseAll();
  b.point_.reset();
  b.lastLeaf_ = nullptr;
  if (ok) p.sgmlEndParse();
  // A notation that could not be kept fails the parse with its own failure.
  if (unrecorded) raise_failure(unrecorded);
  if (ok) return true;
  raise_failure(&cancel_failure());
  return false;
}

bool parse_markup_string(BuildTarget& target, const char* text, std::int32_t length) {
  DocumentBuilder builder;
  return builder.parseText(target, text, length);
}

bool parse_markup_string(Document& document, const char* text, std::int32_t length) {
  DocumentTarget target(document);
  return parse_markup_string(target, text, length);
}

bool parse_into_document(Document& document, const char* text) {
  if (!text) return false;
  bool ok = false;
  catch_frame([&] { ok = parse_markup_string(document, text, static_cast<std::int32_t>(std::strlen(text))); },
              [] { set_pending_failure(nullptr); });
  return ok;
}

bool reparse_document_text(Document& target, Document& source) {
  DocumentTarget to(target);
  DocumentTarget from(source);
  DocumentBuilder builder;
  return builder.reparseDocument(to, from);
}

void DocumentBuilder::beginParse() {
  SgmlParser& p = sgml_parser();
  p.setParseOptions(false, true, 1, 2, false);
  if (!p.sgmlReset()) raise_failure(&cancel_failure());
  p.parseOptions().strictMode = false;
  p.parseOptions().fragmentMode = true;
}

int DocumentBuilder::filterError(int error) {
  BuilderState& st = builder_state();
  SgmlParser& p = sgml_parser();
  st.lastError = error;
  st.lastErrorOffset = error == sgml_err::kEndOfFileInAttributeValue
                           ? p.attributeValueOffset() - p.attributeValueLineFeeds()
                           : p.inputOffset() - p.lineFeedCount();
  return quiet_ ? kFilterAbort : kFilterReport | kFilterAbort;
}

void DocumentBuilder::reportOutOfMemory() { sgml_parser().sgmlError(kOutOfMemoryError); }

// ---- the insertion point ----

bool DocumentBuilder::checkNewNode(DocNode* node) {
  if (node && !failure_pending()) return true;
  delete node;
  if (failure_pending()) settle();
  reportOutOfMemory();
  return false;
}

void DocumentBuilder::addNode(DocNode* node, AddMode mode) {
  failed_ = false;
  catch_frame(
      [&] {
        flushHeldText();
        if (lastLeaf_ && lastLeaf_->parent() == point_->node()) {
          std::uint32_t gap = point_->start() - (lastLeaf_->index() + 1);
          lastLeaf_->insertSiblingAfter(node, gap);
          target_->countUses(node);
        } else {
          target_->insertNodeAt(*point_, node);
        }
      },
      [&] {
        failed_ = true;
        settle();
      });
  if (failed_) {
    if (!node->parent()) delete node;
    reportOutOfMemory();
    return;
  }
  switch (mode) {
    case AddMode::Container: enterNode(node, 0); return;
    case AddMode::Leaf: leaveNode(node); return;
  }
}

DocNode* DocumentBuilder::pointNode() const { return point_ ? point_->node() : nullptr; }
std::uint32_t DocumentBuilder::pointStart() const { return point_ ? point_->start() : 0; }

void DocumentBuilder::enterNode(DocNode* node, std::uint32_t offset) {
  point_->moveTo(node, offset);
  lastLeaf_ = nullptr;
}

void DocumentBuilder::leaveNode(DocNode* node, bool normalize) {
  if (!node || !node->parent()) return;  // the root is never left
  lastLeaf_ = node;
  // Normalizing only moves the caret off affixes, and it finds them by
  // walking every child of the parent: at each end tag of a wide body that
  // made the build quadratic.  A tree being built has no affixes (views add
  // them), so the walk runs only when the parent starts with one.
  DocNode* first = node->parent()->firstChild();
  if (normalize && first && first->adjustsLocations()) {
    point_->setNode(node);
    point_->setAfterNode(true);
    return;
  }
  point_->moveTo(node->parent(), node->index() + 1);
}

// ---- text ----

void DocumentBuilder::appendText(const char* text, std::int32_t length) {
  failed_ = false;
  catch_frame([&] { deliverText(text, length); },
              [&] {
                failed_ = true;
                settle();
              });
  if (failed_) reportOutOfMemory();
}

void DocumentBuilder::insertTextHere(const char* text, std::int32_t length) {
  if (length <= 0) return;
  target_->insertTextAt(*point_, text, static_cast<std::uint32_t>(length));
  point_->collapse(true);
}

// A character code page 1252 lacks: a character-reference node, or its
// reference text inside comments and processing instructions, which hold
// text only.
void DocumentBuilder::insertCodePoint(std::uint32_t code) {
  NodeKind kind = point_->node()->nodeKind();
  if (kind == NodeKind::Comment || kind == NodeKind::ProcessingInstruction) {
    std::string reference = "&#" + std::to_string(code) + ";";
    insertTextHere(reference.data(), static_cast<std::int32_t>(reference.size()));
    return;
  }
  insertCharRefNode(code);
}

void DocumentBuilder::insertCharRefNode(std::uint32_t code) {
  CharRefNode* node = new CharRefNode();
  node->setCode(code);
  addNode(node, AddMode::Leaf);
}

void DocumentBuilder::warnDroppedNul() {
  ++droppedNuls_;
  warnDroppedControl("NUL characters (or references to character 0)");
}

// One warning per parse, naming the kind of character met first.
void DocumentBuilder::warnDroppedControl(const char* what) {
  BuilderState& st = builder_state();
  if (st.nulWarned) return;
  st.nulWarned = true;
  SgmlParser& p = sgml_parser();
  std::string first = "Warning on line " + std::to_string(p.lineNumber()) + ": The document contains " + what +
                      "; they have been dropped.";
  const char* lines[] = {first.c_str(), "", nullptr};
  if (ask_continue(lines) != 0) p.sgmlError(sgml_err::kCancel);
}

namespace {
// A control character no page may hold: all but tab and the line ends
// are non-SGML characters, and NUL would stand for a child placeholder.
bool is_stray_control(char character) {
  auto c = static_cast<unsigned char>(character);
  return (c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127;
}
}  // namespace

void DocumentBuilder::deliverText(const char* text, std::int32_t length) {
  if (length <= 0) return;
  const char* end = text + length;
  for (const char* from = text;;) {
    const char* stray = std::find_if(from, end, is_stray_control);
    deliverPiece(from, static_cast<std::int32_t>(stray - from));
    if (stray == end) return;
    if (*stray == '\0')
      warnDroppedNul();
    else
      warnDroppedControl("control characters");
    from = stray + 1;
  }
}

void DocumentBuilder::deliverPiece(const char* text, std::int32_t length) {
  if (length <= 0) return;
  if (!utf8_) {
    insertTextHere(text, length);
    return;
  }
  decoder_.decode(
      text, static_cast<std::size_t>(length),
      [&](const char* run, std::size_t n) { insertTextHere(run, static_cast<std::int32_t>(n)); },
      [&](std::uint32_t code) { insertCodePoint(code); });
}

void DocumentBuilder::flushHeldText() {
  if (!decoder_.holding()) return;
  decoder_.finish([&](const char* run, std::size_t n) { insertTextHere(run, static_cast<std::int32_t>(n)); });
}

void DocumentBuilder::finishText() {
  failed_ = false;
  catch_frame([&] { flushHeldText(); },
              [&] {
                failed_ = true;
                settle();
              });
}

std::optional<std::string_view> DocumentBuilder::wholeInput() const {
  auto* memory = sourceKind_ == SourceKind::Stream ? dynamic_cast<MemoryStream*>(stream_) : nullptr;
  if (!memory) return std::nullopt;
  return std::string_view(memory->data(), memory->length());
}

void DocumentBuilder::setUtf8Decoding(bool on) {
  utf8_ = on;
  if (target_) target_->setUtf8(on);
}

// ---- input ----

void DocumentBuilder::decideEncoding() {
  encodingDecided_ = true;
  std::int64_t at = stream_->tell();
  // A memory stream's bytes are looked at where they are.  Another stream
  // (a file) is read once into memory and the parse reads that copy: the
  // page is then read and copied only once, and the whole input is at hand
  // for the loader's look for server-script blocks.
  const char* all = nullptr;
  std::optional<std::string_view> whole = wholeInput();
  if (whole && at >= 0 && static_cast<std::uint64_t>(at) + remaining_ <= whole->size()) {
    all = whole->data() + at;
  } else {
    readRestIntoMemory();
    all = converted_->data();
  }
  PageEncoding decided = decide_page_encoding(all, remaining_);
  switch (decided.kind) {
    case PageEncoding::Kind::Refused:
      raise_failure(new UnreadableCharsetFailure(decided.charset));
      return;
    case PageEncoding::Kind::Wide: {
      // The text is read converted to UTF-8, from a stream of its own.
      std::size_t mark = byte_order_mark_length(decided.mark);
      std::string text = wide_text_as_utf8(decided.mark, all + mark, remaining_ - mark);
      converted_ = std::make_unique<MemoryStream>(static_cast<std::uint32_t>(text.size() + 1));
      if (!text.empty()) converted_->putArray(text.data(), static_cast<std::uint32_t>(text.size()));
      converted_->rewind();
      stream_ = converted_.get();
      remaining_ = static_cast<std::uint32_t>(text.size());
      setUtf8Decoding(true);
      return;
    }
    case PageEncoding::Kind::Utf8:
    case PageEncoding::Kind::Cp1252: break;
  }
  setUtf8Decoding(decided.kind == PageEncoding::Kind::Utf8);
  std::size_t bom = byte_order_mark_length(decided.mark);
  if (bom == 0) return;
  stream_->seekRelative(static_cast<std::int64_t>(bom));
  remaining_ -= static_cast<std::uint32_t>(bom);
}

void DocumentBuilder::readRestIntoMemory() {
  constexpr std::uint32_t kChunk = 64 * 1024;
  auto copy = std::make_unique<MemoryStream>(remaining_ + 1);
  auto chunk = std::make_unique<char[]>(kChunk);
  for (std::uint32_t left = remaining_; left > 0;) {
    std::uint32_t n = left < kChunk ? left : kChunk;
    stream_->getArray(chunk.get(), n);
    copy->putArray(chunk.get(), n);
    left -= n;
  }
  copy->rewind();
  converted_ = std::move(copy);
  stream_ = converted_.get();
}

void DocumentBuilder::readStreamInput() {
  BuilderState& st = builder_state();
  if (!encodingDecided_) decideEncoding();
  if (blockCount_ < 0) {
    blockCount_ = static_cast<std::int32_t>(remaining_ / kBlockSize);
    if (blockCount_ < 1) blockCount_ = 1;
    st.blocksPerStep = blockCount_ * 5 / 100;
    st.blocksSinceReport = st.threshold = st.blocksPerStep;
    st.nextPercent = st.blocksPerStep == 0 ? 100 : 5;
  }
  std::uint32_t n = remaining_ < static_cast<std::uint32_t>(kBlockSize) ? remaining_ : kBlockSize;
  lastBlock_.clear();
  if (n == 0) return;
  stream_->getArray(st.block, n);
  remaining_ -= n;
  lastBlock_.assign(st.block, n);
  sgml_parser().pushOwnedInputSource(lastBlock_, false, false);
  reportProgress();
}

void DocumentBuilder::reportProgress() {
  BuilderState& st = builder_state();
  if (st.blocksSinceReport >= st.threshold && st.nextPercent <= 100) {
    char text[40];
    std::snprintf(text, sizeof text, "Importing: %d%% done", st.nextPercent);
    report_import_progress(text);
    if (st.nextPercent == 100) st.threshold = kNoMoreReports;
    st.nextPercent += 5;
    st.blocksSinceReport = 0;
  }
  ++st.blocksSinceReport;
}

void DocumentBuilder::recordPosition(Position& position) {
  position.node = point_->node();
  position.offset = point_->start();
}

void DocumentBuilder::readTextInput() {
  SgmlParser& p = sgml_parser();
  if (!text_) return;
  if (!rangeOn_) {
    p.pushInputSource(text_, static_cast<std::size_t>(textLength_), false, false);
    text_ = nullptr;
    return;
  }
  p.flushData();
  switch (rangeStep_++) {
    case 0: {  // the text before the range
      std::int32_t before = rangeStart_ < 0 ? 0 : rangeStart_ > textLength_ ? textLength_ : rangeStart_;
      const char* at = text_;
      text_ += before;
      textLength_ -= before;
      rangeStart_ = -1;
      if (before > 0) {
        p.pushInputSource(at, static_cast<std::size_t>(before), false, false);
        return;
      }
      [[fallthrough]];
    }
    case 1: {  // the range
      if (rangeStep_ == 1) rangeStep_ = 2;
      recordPosition(rangeStartPosition_);
      std::int32_t n = rangeLength_ < 0 ? 0 : rangeLength_ > textLength_ ? textLength_ : rangeLength_;
      const char* at = text_;
      text_ += n;
      textLength_ -= n;
      rangeLength_ = -1;
      if (n > 0) {
        p.pushInputSource(at, static_cast<std::size_t>(n), false, false);
        return;
      }
      [[fallthrough]];
    }
    case 2: {  // the rest
      rangeStep_ = 3;
      recordPosition(rangeEndPosition_);
      const char* at = text_;
      std::int32_t n = textLength_;
      text_ = nullptr;
      if (n > 0) p.pushInputSource(at, static_cast<std::size_t>(n), false, false);
      return;
    }
    default: return;
  }
}

void DocumentBuilder::readDocumentInput() {
  if (!writtenText_ || textFed_) return;
  textFed_ = true;
  sgml_parser().pushInputSource(writtenText_->data(), writtenText_->length(), false, false);
}
