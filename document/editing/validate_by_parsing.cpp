// Full validation: the document written by a tracking writer and read by
// the SGML parser a piece at a time, so that the parser's first error can
// be placed in the tree.
//
// A selection is checked in its place: the writer starts at the start of
// the document, so that the parser knows the elements around the
// selection and what came before it in each, and stops at the selection's
// end.  Errors that lie before the selection, and those the parser finds
// once the input has ended (the elements around the selection left
// incomplete), are neither reported nor end the parse.
#include "document/editing/validate_by_parsing.h"

#include <memory>

#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/model/entity_store.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_manager.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml/parser_hooks.h"
#include "sgml/rules_registry.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr uint32_t kStreamBlock = 512;

// The state of the one validation that runs.
struct Validation {
  Document* document = nullptr;
  bool hasRules = false;
  DocWriter* writer = nullptr;
  MemoryStream stream{kStreamBlock};
  // Selection mode: errors count only inside the selection.
  bool selectionMode = false;
  DocLocation selection;
  bool textSupplied = false;  // a document without rules: its text was given
  bool inputEnded = false;    // the writer had nothing more
  bool placed = false;        // an error was placed
  // A copy of the document's entities in which references to the rules'
  // entity sets (the character entities) are defined for the parser, so
  // the document's own table is never changed by a validation.
  std::unique_ptr<EntityTable> lookupTable;
};

Validation* g_validation = nullptr;

Validation& current() { return *g_validation; }

// A document without rules takes them from its document type declaration;
// the rules (the document's or those) go into the parser.
int onDocumentType(const char* name, const char* publicId, const char* systemId) {
  Validation& v = current();
  SgmlParser& p = sgml_parser();
  Document& document = *v.document;
  if (!document.rules()) {
    std::string fallback;
    if (!name) {
      fallback = default_rules_file_name();
      systemId = fallback.c_str();
    }
    CompiledRules* rules = nullptr;
    catch_frame([&] { rules = find_rules_file(name, publicId, systemId, false); },
                [&] {
                  if (AppFail* failure = current_failure()) failure->report(false);
                  set_pending_failure(nullptr);
                  rules = nullptr;
                });
    if (!rules) {
      report_rules_not_found(name);
      return 0;
    }
    document.setRules(rules);
  }
  CompiledRules* rules = document.rules();
  install_rules_for_parse(*rules, rules->sgmlDeclaration().record());
  // The document's notations, so that its data entities name declared ones
  // (a selection is written with its prolog, which declares them).
  const EntityStore& notations = document.notations();
  for (uint16_t id = notations.first(); !v.selectionMode && notations.isValid(id); id = notations.next(id))
    if (!notations.isUndefined(id))
      p.notations.define(notations.nameAt(id), notations.text3At(id), notations.text2At(id), notations.text1At(id));
  if (document.docTypeName() && *document.docTypeName()) p.rules().documentTypeName = document.docTypeName();
  return 1;
}

int takesCompiledRules(const char*, const char*, const char*) { return 1; }

void onMoreInput() {
  Validation& v = current();
  SgmlParser& p = sgml_parser();
  if (!v.hasRules) {
    if (v.textSupplied) return;
    v.textSupplied = true;
    const CountedString& text = v.document->root()->text();
    p.pushOwnedInputSource(std::string(text.data(), text.length()), false, false);
    return;
  }
  v.stream.reset();
  if (v.inputEnded || !v.writer->writeNextPiece()) {
    v.inputEnded = true;
    return;
  }
  p.pushOwnedInputSource(std::string(v.stream.data(), v.stream.length()), false, false);
}

long unconsumedInput() {
  SgmlParser& p = sgml_parser();
  return p.inputAvailable() + (p.inputDepth() == 0 ? p.lookAheadCount() : 0);
}

// Places the writer's location at the error; in selection mode answers
// whether the error counts (lies in the selection).
bool placeError(int error) {
  Validation& v = current();
  SgmlParser& p = sgml_parser();
  if (!v.hasRules) {
    uint32_t length = v.document->root()->length();
    long at = p.inputOffset();
    uint32_t offset = at < 0 ? 0 : static_cast<uint32_t>(at) > length ? length : static_cast<uint32_t>(at);
    v.writer->set(offset, offset, v.document->root());
    return true;
  }
  if (v.selectionMode && v.inputEnded) return false;
  DocWriter& w = *v.writer;
  DocNode* walkNode = w.node();
  uint32_t walkStart = w.start();
  uint32_t walkEnd = w.end();
  w.placeAtError(unconsumedInput(), error == sgml_err::kTextNotAllowed);
  if (!v.selectionMode || v.selection.containsOffset(w.node(), w.start(), true)) return true;
  w.set(walkStart, walkEnd, walkNode);  // the walk goes on from where it was
  return false;
}

int onError(int error) {
  Validation& v = current();
  if (v.placed) return kFilterAbort;
  if (!placeError(error)) return 0;  // outside the selection: read on
  v.placed = true;
  return kFilterReport | kFilterAbort;
}

// The document's own declarations first, then those of its rules' sets.
EntityDescription* onEntityLookup(const char* name, int parameter) {
  const EntityTable& table = current().document->entities();
  if (!parameter && name) {
    std::uint16_t i = table.indexOf(name);
    if (i != EntityTable::kNone && table.isValidIndex(i) && !table.isUndefined(i))
      return entity_manager().describeForParser(table, name, false);
  }
  if (!parameter && name) {
    Validation& v = current();
    if (!v.lookupTable) v.lookupTable = std::make_unique<EntityTable>(table);
    EntityTable& sets = *v.lookupTable;
    // A set's entity met before in this parse is defined in the copy now.
    std::uint16_t known = sets.indexOf(name);
    if (known != EntityTable::kNone && sets.isValidIndex(known) && !sets.isUndefined(known))
      return entity_manager().describeForParser(sets, name, false);
    DeclRef ref = sets.refByName(name);
    if (ref.origin == DeclRef::RulesSets || ref.origin == DeclRef::ApplicationSets) {
      std::uint16_t i = sets.indexOf(name);
      if (i == EntityTable::kNone) i = sets.declare(name);
      if (i != EntityTable::kNone) {
        sets.defineFromRef(i, ref);
        return entity_manager().describeForParser(sets, name, false);
      }
    }
  }
  return entity_manager().lookup(name, parameter != 0);
}

void installHooks() {
  ParserHooks& h = parser_hooks();
  h.import.loadRulesForDoctype = onDocumentType;
  h.import.isCompiledRules = takesCompiledRules;
  h.import.readMoreInput = onMoreInput;
  h.import.filterError = onError;
  h.entities.lookupEntity = onEntityLookup;
}

// Sets the validation up for the time of one parse.
class ValidationScope {
 public:
  explicit ValidationScope(Validation& v) : saved_(g_validation) { g_validation = &v; }
  ~ValidationScope() { g_validation = saved_; }
  ValidationScope(const ValidationScope&) = delete;
  ValidationScope& operator=(const ValidationScope&) = delete;

 private:
  Validation* saved_;
};

bool runParse(Validation& v, int parserOption) {
  SgmlParser& p = sgml_parser();
  p.setParseOptions(true, false, parserOption, 2, false);
  if (!p.sgmlReset()) return false;
  installHooks();
  bool ok = p.sgmlParse();
  if (ok) p.sgmlEndParse();
  if (CompiledRules* rules = v.document->rules()) rules->entitySets().releaseAll();
  return ok;
}

}  // namespace

std::unique_ptr<DocWriter> validate_by_parsing(Document& document, bool& success, const ValidationRun& run) {
  success = false;
  if (g_validation || !document.root()) return nullptr;  // one at a time
  Validation v;
  ValidationScope scope(v);
  v.document = &document;
  v.hasRules = document.rules() != nullptr;
  WriterDocument written = WriterDocument::of(document);
  const RulesChecker& checker = document.rulesChecker();
  DocNode* selected = checker.selectionNode();
  bool whole = run.whole || !v.hasRules || !selected || checker.selectionStart() == checker.selectionEnd() ||
               DocLocation::rootOf(selected) != document.root();
  std::unique_ptr<DocWriter> writer;
  if (whole) {
    writer = std::make_unique<DocWriter>(written, true);
  } else {
    v.selectionMode = true;
    v.selection.set(checker.selectionStart(), checker.selectionEnd(), selected);
    writer = std::make_unique<DocWriter>(written, selected, checker.selectionStart(), checker.selectionEnd(), true);
  }
  writer->setNoAmpersand(run.noAmpersand);
  writer->setPrologFlags(0);
  writer->beginTracking(v.stream, v.selectionMode);
  v.writer = writer.get();

  bool ok = false;
  catch_frame([&] { ok = runParse(v, run.parserOption); }, [] { set_pending_failure(nullptr); });
  if (!v.hasRules && document.rules()) document.releaseRules();  // the parse attached them
  if (ok) {
    success = true;
    return nullptr;
  }
  if (!v.placed) return nullptr;
  writer->set(writer->start(), writer->start(), writer->node());
  return writer;
}
