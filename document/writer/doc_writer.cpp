// Construction, settings and the walk of DocWriter.
#include "document/writer/doc_writer.h"

#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "sgml/compiled_rules.h"
#include "sgml/html_rules.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/safe_file_replace.h"

// Copies pointers, not contents, so the document must outlive any writer made from the result.
WriterDocument WriterDocument::of(const Document& document) {
  WriterDocument doc;
  doc.root = document.root();
  doc.rules = document.elementRules();
  doc.entities = &document.entities();
  doc.parameters = &document.parameterEntities();
  doc.notations = &document.notations();
  doc.declaration = &document.sgmlDeclaration();
  doc.doc_type_name = document.docTypeName();
  doc.public_id = document.publicId();
  doc.system_id = document.systemId();
  doc.utf8 = document.isUtf8();
  doc.html = rules_are_html(document.rules());
  return doc;
}

namespace {

// A root without an owning document keeps the defaults: no rules, HTML writing, not UTF-8. The
// root itself may be null.
WriterDocument owning_document(const DocLocation& location) {
  DocRootNode* root = DocLocation::rootOf(location.node());
  if (root && root->owner()) return WriterDocument::of(*root->owner());
  WriterDocument doc;
  doc.root = root;
  return doc;
}

}  // namespace

DocWriter::DocWriter(const DocLocation& location, bool tracking)
    : DocWriter(owning_document(location), location, tracking) {}

// A null root gives the empty range 0 to 0, and writeTo then skips the walk.
DocWriter::DocWriter(const WriterDocument& document, bool tracking)
    : DocWriter(document, document.root, 0, document.root ? document.root->length() : 0, tracking) {}

DocWriter::DocWriter(const WriterDocument& document, DocNode* node, uint32_t start, uint32_t end,
                     bool tracking)
    : DocLocation(node, start, end), doc_(document) {
  // Must run after doc_ and the location are set: reset reads the document's UTF-8 flag and
  // searches upward from the location's node.
  reset(tracking);
}

DocWriter::DocWriter(const WriterDocument& document, const DocLocation& location, bool tracking)
    : DocLocation(location), doc_(document) {
  reset(tracking);
}

DocWriter::~DocWriter() = default;

void DocWriter::reset(bool tracking) {
  const ExportSettings& settings = export_settings();
  prolog_flags_ = (settings.doc_type_dec ? prolog_flag::kDoctype : 0) |
                  (settings.sgml_dec ? prolog_flag::kSgmlDeclaration : 0);
  stream_ = nullptr;
  range_export_ = false;
  max_line_length_ = settings.max_line_len;
  // A maximum of 0 or less turns line breaks off even when the settings ask for them.
  add_line_breaks_ = settings.add_line_breaks && max_line_length_ > 0;
  column_ = 0;
  fresh_line_ = true;
  indent_level_ = 0;
  indent_step_ = settings.indent_spaces;
  held_blank_ = 0;
  text_line_end_ = false;
  may_break_here_ = false;
  line_ends_ = settings.eol;
  mapper_ = application_entity_mapper();
  last_output_ = LastOutput::StartTag;
  tracking_ = tracking;
  utf8_ = doc_.utf8;
  skip_list_.clear();
  inline_depth_ = 0;
  blank_line_written_ = blank_line_pending_ = line_break_pending_ = false;
  preformatted_looked_up_ = false;
  preformatted_ids_.clear();
  outer_states_.clear();
  // Comes after the general settings because it overrides two of them.
  if (tracking) {
    // Pieces for a parser: no added line ends, code page 1252.
    add_line_breaks_ = false;
    utf8_ = false;
  }
  findIgnoredAncestor();
}

// Starts at the node itself and stops at the nearest flagged one. A range that begins inside
// ignored content gets no start call-back for that ancestor, so it has to be found here.
void DocWriter::findIgnoredAncestor() {
  ignored_ = nullptr;
  for (DocNode* n = node(); n && !ignored_; n = n->parent())
    if (n->hasFlag(node_flag::kIgnoreContent)) ignored_ = n;
}

int DocWriter::setMaxLineLength(bool apply, int length) {
  int old = max_line_length_;
  // Without apply this is a plain query and the length is not looked at.
  if (!apply) return old;
  max_line_length_ = length;
  add_line_breaks_ = length > 0;
  return old;
}

int DocWriter::setLineEnds(int mode) {
  int old = static_cast<int>(line_ends_);
  // Any other mode leaves the setting alone, so setLineEnds(0) just asks for the current one.
  if (mode >= 1 && mode <= 3) line_ends_ = static_cast<LineEnds>(mode);
  return old;
}

EntityMapper DocWriter::setEntityMapper(EntityMapper mapper) {
  EntityMapper old = mapper_;
  mapper_ = mapper;
  return old;
}

void DocWriter::setSkipList(const int* ids) {
  skip_list_.clear();
  for (; ids && *ids != -1; ++ids) skip_list_.push_back(*ids);
  // Element facts remember whether an id is skipped, so answers found under the old list must go.
  facts_.clear();
}

// Must come before any output, since emit copies straight into the buffer and relies on its full
// size. The range is saved because the walk moves the location.
void DocWriter::startOutput(ObjectStream& stream) {
  stream_ = &stream;
  range_node_ = node();
  range_start_ = start();
  range_end_ = end();
  output_.resize(kOutputBlock);
  output_used_ = 0;
  // Facts and mapped characters are cached for one output; dropping them lets this one see rules,
  // lists or a mapper changed since the last.
  facts_.clear();
  mapped_looked_up_ = false;
}

void DocWriter::writeTo(ObjectStream& stream) {
  startOutput(stream);
  // The walk calls back into beginOutput, startNode, writeText, endNode and finishOutput, which do
  // the writing. A tracking writer writes nothing here; its pieces come from writeNextPiece.
  if (!tracking_ && range_node_) scanText(true, false, true, true);
  // Hands over the last, partly filled block, which would otherwise stay in the buffer.
  flushOutput();
}

void DocWriter::writeToFile(const char* path) {
  SafeFileReplace file(path);
  if (!file.stream()) return;
  writeTo(*file.stream());
  // Reached only after writeTo has flushed everything; an exception before this point skips the
  // commit.
  file.commit();
}

