// The prolog DocWriter writes ahead of a whole document: the SGML
// declaration and the document type declaration with its notation and
// entity declarations.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/entity_store.h"
#include "document/tree/reference_nodes.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "sgml/sgml_declaration.h"

namespace {

const char* yes_no(bool on) { return on ? "YES" : "NO"; }

// The number is written only with YES: on with 3 gives "YES", a tab and "3"; off gives "NO"
// whatever the number.
std::string yes_number(bool on, int number) {
  return on ? "YES\t" + std::to_string(number) : std::string("NO");
}

// The reference quantity set, in Quantity order.
constexpr int kReferenceQuantities[kQuantityCount] = {40,  960, 960, 16, 16, 16, 32, 96,
                                                      16,  240, 8,   2,  240, 960, 24};

// The fixed head of the generated declaration, up to the line of SCOPE.
constexpr const char* kDeclarationHead[] = {
    "<!SGML \"ISO 8879:1986\"",
    "\tCHARSET",
    "\t\tBASESET \"ISO 646-1983//CHARSET International Reference Version (IRV)",
    "         //ESC 2/5 4/0\"",
    "\t\tDESCSET",
    "\t\t\t0\t9\tUNUSED",
    "\t\t\t9\t2\t9",
    "\t\t\t11\t2\tUNUSED",
    "\t\t\t13\t1\t13",
    "\t\t\t14\t18\tUNUSED",
    "\t\t\t32\t95\t32",
    "\t\t\t127\t1\tUNUSED",
    "\t\tBASESET \"ISO Registration Number 109//CHARSET",
    "          ECMA-94 Right Part of Latin Alphabet Nr. 3//ESC 2/13 4/3\"",
    "\t\tDESCSET",
    "\t\t\t128\t32\tUNUSED",
    "\t\t\t160\t5\t32",
    "\t\t\t165\t1\tUNUSED",
    "\t\t\t166\t88\t38",
    "\t\t\t254\t1\t127",
    "\t\t\t255\t1\tUNUSED",
    "\tCAPACITY PUBLIC",
    "\t\t\"ISO 8879-1986//CAPACITY Reference//EN\"",
};

// Each keyword brings its own leading blank and other kinds give an empty string, so the caller
// appends the result without a test and still gets single blanks.
const char* internal_kind_keyword(int kind) {
  switch (kind) {
    case 7: return " CDATA";
    case 8: return " SDATA";
    case 9: return " PI";
    case 10: return " STARTTAG";
    case 11: return " ENDTAG";
    case 12: return " MS";
    case 13: return " MD";
    default: return "";
  }
}

// The blank at the end separates the keyword from the notation name that the caller appends
// directly.
const char* external_data_keyword(int kind) {
  switch (kind) {
    case EntityTable::Ndata: return " NDATA ";
    case EntityTable::ExternalCdata: return " CDATA ";
    case EntityTable::ExternalSdata: return " SDATA ";
    default: return "";
  }
}

// A text with a double quote in it, such as 5" disk, is put between apostrophes; any other text,
// and null, gets double quotes.
char literal_quote_char(const char* text) {
  return text && std::strchr(text, '"') ? '\'' : '"';
}

// Entities written into the declaration subset: defined ones declared by
// the document itself, not those of entity sets or the default entity.
bool declarable(const EntityTable& table, uint16_t id) {
  // The index is checked first, so the other questions are put to the table only for a valid id.
  return table.isValidIndex(id) && !table.isUndefined(id) && !table.isDefaultEntity(id) &&
         table.isLocal(id);
}

// Walks the whole subtree of top and appends each declarable entity at its first reference. The
// caller passes the same vector for several subtrees, so an id found in an earlier one is not
// added again, and the order of first reference becomes the order of the declarations.
void collect_references(const DocNode* top, const EntityTable& table,
                        std::vector<uint16_t>& ids) {
  for (const DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    if (n->nodeKind() != NodeKind::EntityRef) continue;
    uint16_t id = static_cast<const EntityRefNode*>(n)->entityId();
    if (!declarable(table, id)) continue;
    bool seen = false;
    for (uint16_t known : ids) seen = seen || known == id;
    if (!seen) ids.push_back(id);
  }
}

}  // namespace

// Picks the quotes by what the text contains: double quotes by default, apostrophes when it has
// only double quotes inside. With both kinds inside, double quotes enclose it and each inner one
// becomes a character reference. Null is treated as an empty text and gives two double quotes.
std::string DocWriter::quotedLiteral(const char* text) const {
  const char* value = text ? text : "";
  bool has_double = std::strchr(value, '"') != nullptr;
  bool has_single = std::strchr(value, '\'') != nullptr;
  if (!has_double || !has_single) {
    char quote = has_double ? '\'' : '"';
    std::string out(1, quote);  // appended: GCC 12 -O3 warns falsely on literal + string
    out += value;
    out += quote;
    return out;
  }
  // 34 is the character code of the double quote; apostrophes in the text can then stand as they
  // are.
  std::string reference = std::string(writer_delimiter(Delim::CRO)) + "34" +
                          writer_delimiter(Delim::REFC);
  std::string out = "\"";
  for (const char* p = value; *p; ++p)
    if (*p == '"')
      out += reference;
    else
      out += *p;
  return out + "\"";
}

// The SGML declaration has to come before the document type declaration. Without rules, or with
// neither flag set, nothing is written and the flags stay as they were.
void DocWriter::writeProlog() {
  if (!doc_.rules || !(prolog_flags_ & (prolog_flag::kDoctype | prolog_flag::kSgmlDeclaration)))
    return;
  if (prolog_flags_ & prolog_flag::kSgmlDeclaration) writeSgmlDeclaration();
  if (prolog_flags_ & prolog_flag::kDoctype) writeDoctype();
  // Clearing the flags makes a further call write nothing until they are set again.
  prolog_flags_ = 0;
}

// A declaration that has its own text is written unchanged. Otherwise one is generated from the
// record: the fixed head, then lines that depend on the record's values and on the line ends of
// the output.
void DocWriter::writeSgmlDeclaration() {
  const SgmlDeclaration& declaration =
      doc_.declaration ? *doc_.declaration : SgmlDeclaration::defaultInstance();
  const std::string* own = declaration.text();
  if (own && !own->empty()) {
    writeRaw(*own);
    // Only a text that does not finish with a line end leaves the column above 0, so no empty line
    // is added after one that does.
    if (column_ != 0) newLine(false);
    return;
  }
  const SgmlDeclRecord& r = declaration.record();
  std::vector<std::string> lines(std::begin(kDeclarationHead), std::end(kDeclarationHead));
  bool unix_ends = line_ends_ == LineEnds::Unix;
  bool msdos_ends = line_ends_ == LineEnds::MsDos;
  lines.push_back(r.scope == 1 ? "\tSCOPE INSTANCE" : "\tSCOPE DOCUMENT");
  lines.insert(lines.end(), {"\tSYNTAX", "\t\tSHUNCHAR\tNONE",
                             "\t\tBASESET  \"ISO 646-1983//CHARSET International Reference "
                             "Version (IRV)",
                             "         //ESC 2/5 4/0\"", "\t\tDESCSET", "\t\t\t\t\t\t0\t128\t0",
                             "\t\tFUNCTION"});
  // RE and RS follow the line ends written: Unix gives 10 and 127, MsDos 13 and 10, Mac 13 and
  // 127. A mode without a line feed after a carriage return thus moves RS to 127, away from the
  // characters that end its lines.
  lines.push_back(std::string("\t\t\tRE   \t") + (unix_ends ? "10" : "13"));
  lines.push_back(std::string("\t\t\tRS   \t") + (msdos_ends ? "10" : "127"));
  lines.insert(lines.end(), {"\t\t\tSPACE\t32", "\t\tNAMING", "\t\t\tLCNMSTRT\t\"\"",
                             "\t\t\tUCNMSTRT\t\"\"", "\t\t\tLCNMCHAR\t\"-.\"",
                             "\t\t\tUCNMCHAR\t\"-.\"", "\t\t\tNAMECASE"});
  lines.push_back(std::string("\t\t\t\tGENERAL\t") + yes_no(r.namecaseGeneral));
  lines.push_back(std::string("\t\t\t\tENTITY\t") + yes_no(r.namecaseEntity));
  lines.insert(lines.end(), {"\t\tDELIM", "\t\t\tGENERAL \tSGMLREF"});
  lines.push_back(std::string("\t\t\tSHORTREF\t") + (r.shortref == 1 ? "NONE" : "SGMLREF"));
  lines.insert(lines.end(), {"\t\tNAMES   \tSGMLREF", "\t\tQUANTITY\tSGMLREF"});
  // Only quantities that differ from the reference set get a line. The first one, for example, is
  // left out at 40 and written at any other value. The table must stay in the order that
  // quantityName uses.
  for (int q = 0; q < kQuantityCount; ++q)
    if (r.quantities[q] != kReferenceQuantities[q])
      lines.push_back(std::string("\t\t\t") + quantityName(q) + "\t" +
                      std::to_string(r.quantities[q]));
  lines.insert(lines.end(), {"\tFEATURES", "\t\tMINIMIZE"});
  lines.push_back(std::string("\t\t\tDATATAG  \t") + yes_no(r.datatag));
  lines.push_back(std::string("\t\t\tOMITTAG  \t") + yes_no(r.omittag));
  lines.push_back(std::string("\t\t\tRANK    \t") + yes_no(r.rank));
  lines.push_back(std::string("\t\t\tSHORTTAG\t") + yes_no(r.shorttag));
  lines.push_back("\t\tLINK");
  lines.push_back(std::string("\t\t\tSIMPLE  \t") + yes_no(r.simple));
  lines.push_back(std::string("\t\t\tIMPLICIT\t") + yes_no(r.implicit));
  lines.push_back("\t\t\tEXPLICIT\t" + yes_number(r.explicitLink, r.explicitCount));
  lines.push_back("\t\tOTHER");
  lines.push_back("\t\t\tCONCUR\t" + yes_number(r.concur, r.concurCount));
  lines.push_back("\t\t\tSUBDOC\t" + yes_number(r.subdoc, r.subdocCount));
  lines.push_back(std::string("\t\t\tFORMAL\t") + yes_no(r.formal));
  lines.insert(lines.end(), {"\tAPPINFO\tNONE", ">"});
  for (const std::string& line : lines) {
    write(line, true);
    newLine(false);
  }
}

// In the doctype form the system literal is left out when there is no system id; otherwise it is
// written even if empty. A public id p alone gives PUBLIC "p" in the doctype form and PUBLIC "p"
// "" in the other. With neither id the results are nothing at all and SYSTEM "".
void DocWriter::writeExternalId(const char* public_id, const char* system_id, bool doctype_form) {
  bool has_public = public_id && *public_id;
  bool has_system = system_id && *system_id;
  bool system_follows = has_system || !doctype_form;
  std::string text;
  if (has_public) {
    char q = literal_quote_char(public_id);
    text = std::string("PUBLIC ") + q + public_id + q;
  } else if (system_follows) {
    text = "SYSTEM";
  }
  if (system_follows) {
    const char* system = system_id ? system_id : "";
    char q = literal_quote_char(system);
    text += std::string(" ") + q + system + q;
  }
  write(text, false);
}

// The declaration subset is opened only when there is something to put in it. Parameter entities
// open it here; if there are none, bracket goes by reference to the notations and then the general
// entities, and the first declaration written opens it. The closing bracket depends on the same
// flag.
void DocWriter::writeDoctype() {
  const char* name = doc_.doc_type_name ? doc_.doc_type_name : "";
  write(std::string("<!DOCTYPE ") + name + " ", false);
  writeExternalId(doc_.public_id, doc_.system_id, true);
  bool bracket = false;
  const NameDictionary* parameters = doc_.parameters;
  if (parameters && parameters->isValidIndex(parameters->first())) {
    if (column_ != 0) newLine(false);
    write("[", false);
    newLine(false);
    bracket = true;
    for (uint16_t id = parameters->first(); parameters->isValidIndex(id); id = parameters->next(id))
      writeParameterEntity(id);
  }
  writeNotations(bracket);
  writeGeneralEntities(bracket);
  if (bracket) write("]", false);
  write(">", false);
  newLine(false);
}

void DocWriter::writeParameterEntity(uint16_t id) {
  const NameDictionary& parameters = *doc_.parameters;
  std::string text = std::string("<!ENTITY % ") + parameters.nameAt(id) + " ";
  // Only the low five bits are looked at. If one is set, the entity is written as a marked-section
  // keyword instead of its text.
  int32_t status = parameters.entryValue(id) & 0x1f;
  if (status) {
    std::string keyword;
    // The tests run in order of precedence, so 0x14 gives IGNORE and not CDATA. Bit 0x01 adds
    // TEMP: 0x05 gives "CDATA TEMP", while 0x03 gives just "TEMP", because INCLUDE is used only
    // without that bit.
    if (status & 0x10)
      keyword = "IGNORE";
    else if (status & 0x04)
      keyword = "CDATA";
    else if (status & 0x08)
      keyword = "RCDATA";
    else if ((status & 0x02) && !(status & 0x01))
      keyword = "INCLUDE";
    if (status & 0x01) keyword += keyword.empty() ? "TEMP" : " TEMP";
    text += "\"" + keyword + "\"";
  } else {
    text += quotedLiteral(parameters.text(id));
  }
  const char* comment = parameters.comment(id);
  if (comment && *comment) text += std::string(" --") + comment + "--";
  write(text + ">", true);
  newLine(false);
}

// A range export writes only notations named by external data entities referenced in the range;
// without an entity table that is none. A full export writes each notation that comes from the
// document. bracket is set once the subset has been opened, so that later declarations do not open
// it again.
void DocWriter::writeNotations(bool& bracket) {
  const EntityStore* store = doc_.notations;
  if (!store) return;
  std::vector<std::string> named;  // with range export: the notations the written entities use
  if (range_export_ && doc_.entities)
    for (uint16_t id : referencedEntities())
      if (EntityTable::isExternalDataKind(doc_.entities->kind(id))) named.push_back(doc_.entities->notationName(id));
  for (uint16_t id = store->first(); store->isValid(id); id = store->next(id)) {
    if (!store->isFromDocument(id)) continue;
    if (range_export_ && std::find(named.begin(), named.end(), store->nameAt(id)) == named.end()) continue;
    if (!bracket) {
      if (column_ != 0) newLine(false);
      write("[", false);
      newLine(false);
      bracket = true;
    }
    write(std::string("<!NOTATION ") + store->nameAt(id) + " ", true);
    const char* publicId = store->text3At(id);
    const char* systemId = store->text2At(id);
    // With neither id the doctype form would write nothing, so the bare keyword is written here
    // instead.
    if ((publicId && *publicId) || (systemId && *systemId))
      writeExternalId(publicId, systemId, true);
    else
      write("SYSTEM", true);
    write(">", true);
    newLine(false);
  }
}

// Looks at the children of the range node from range_start_ up to but not including range_end_,
// each with its whole subtree. The range node and the entity table must exist, as both are
// dereferenced without a test.
std::vector<uint16_t> DocWriter::referencedEntities() const {
  std::vector<uint16_t> ids;
  for (DocNode* c = range_node_->childAtOrAfter(range_start_); c && c->index() < range_end_;
       c = c->next())
    collect_references(c, *doc_.entities, ids);
  return ids;
}

// The ids are gathered before anything is written, so a subset that is not yet open stays closed
// when no entity qualifies.
void DocWriter::writeGeneralEntities(bool& bracket) {
  const EntityTable* table = doc_.entities;
  if (!table || !table->isValidIndex(table->first())) return;
  std::vector<uint16_t> ids;
  if (range_export_) {
    ids = referencedEntities();
  } else {
    // The line before is already ended, so this sets the general entities apart from the
    // declarations above them.
    if (bracket) newLine(false);
    for (uint16_t id = table->first(); table->isValidIndex(id); id = table->next(id))
      if (declarable(*table, id)) ids.push_back(id);
  }
  for (uint16_t id : ids) {
    if (!bracket) {
      if (column_ != 0) newLine(false);
      write("[", false);
      newLine(false);
      bracket = true;
    }
    writeEntityDeclaration(id);
  }
}

void DocWriter::writeEntityDeclaration(uint16_t id) {
  const EntityTable& table = *doc_.entities;
  std::string text = std::string("<!ENTITY ") + table.nameAt(id);
  int kind = table.kind(id);
  // Internal entities are written with their text as a quoted literal, after a keyword if the kind
  // has one.
  if (EntityTable::isInternalKind(kind) || kind > EntityTable::ProcessingInstruction) {
    text += internal_kind_keyword(kind);
    text += " ";
    text += quotedLiteral(table.text(id));
  } else {
    // writeExternalId writes straight to the output, so the head must go out first. The emptied
    // text then collects only what follows the ids, as in <!ENTITY pic SYSTEM "a.gif" NDATA gif>,
    // where the last part is NDATA gif and the closing bracket.
    write(text + " ", true);
    text.clear();
    writeExternalId(table.publicId(id), table.systemId(id), false);
    if (EntityTable::isExternalDataKind(kind))
      text += std::string(external_data_keyword(kind)) + table.notationName(id);
    else if (kind == EntityTable::Subdoc)
      text += " SUBDOC";
  }
  const char* comment = table.comment(id);
  if (comment && *comment) text += std::string(" --") + comment + "--";
  write(text + ">", true);
  newLine(false);
}
