// The `selection` methods that ask about the node a selection is in: its
// kind and flags, its element, the entity it refers to, the script value
// attached to it, its affixes and style, and its marked-section status.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/node_kinds.h"
#include "document/tree/reference_nodes.h"
#include "commands/entities/marked_section_status.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/declaration_queries.h"
#include "scripting/script_class_support.h"
#include "scripting/script_selection.h"
#include "scripting/selection_commands.h"
#include "scripting/selection_methods.h"
#include "scripting/selection_nodes.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "styles/affix_record.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "views/docwindow/doc_view.h"

namespace selection_methods {

// Names, entities and parameter entities are looked up through this document, so those queries
// need an open window. Tests of a node's kind or flags read the node alone and work without one.
Document* window_document(const ScriptSelection& selection) {
  DocView* window = open_window_of(selection);
  return window ? window->document() : nullptr;
}

EditableRules* window_rules(const ScriptSelection& selection) {
  Document* document = window_document(selection);
  return document ? document->elementRules() : nullptr;
}

// A non-null answer proves three things at once: the selection has a node, the node is an element,
// and window_rules() is not null. get_element_content_type and has_attribute rely on this when
// they dereference the rules and the node without testing them again.
const char* element_name_of(const ScriptSelection& selection) {
  const DocNode* node = selection.node();
  EditableRules* rules = window_rules(selection);
  if (!node || !node->isElement() || !rules) return nullptr;
  return rules->elementName(node->elementId());
}

std::string container_name(const ScriptSelection& selection) {
  const char* name = element_name_of(selection);
  return name ? name : "the container of this selection";
}

// The format gets exactly one string argument, so it must hold one %s and no other conversion. A
// message longer than 511 characters is cut to fit the buffer.
Cell* node_error(const char* primitive, const char* format, const ScriptSelection& selection) {
  char text[512];
  std::snprintf(text, sizeof text, format, container_name(selection).c_str());
  return raise_script_primitive_error(primitive, text);
}

namespace {

bool kind_is(void* object, NodeKind kind) {
  const DocNode* node = self(object).node();
  return node && node->nodeKind() == kind;
}

// The bit is a mask, not a bit position. A selection without a node answers false, so a caller
// that negates the result must test for the node itself, as is_hidden does.
bool flag_of(void* object, uint16_t bit) {
  const DocNode* node = self(object).node();
  return node && node->hasFlag(bit);
}

// The one boolean argument sets or clears the node's flag.
Cell* set_flag(void* object, Cell* args, uint16_t bit) {
  DocNode* node = self(object).node();
  if (node) {
    // Only #f clears the flag; whatever else is passed sets it. The node's other flags are kept:
    // with flags 5 and bit 4, clearing leaves 1 and setting leaves 5.
    bool on = car(args) != Pfalse;
    node->setFlags(on ? (node->flags() | bit) : (node->flags() & ~bit));
  }
  return Punspec;
}

// Conses from the last text to the first, so the list comes out in the order of the vector: for
// {a, b} it builds (b), then (a b). A null text becomes an empty string, and an empty vector gives
// the empty list.
Cell* list_of_strings(const std::vector<const char*>& texts) {
  GcBracket bracket;
  Cell* list = Pnil;
  for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
    // Each cons makes a new head cell, so the list is protected again on every pass, before the
    // string is allocated. The string is then protected in turn, before the cons.
    protect(list);
    Cell* item = make_cstring(*text ? *text : "");
    protect(item);
    list = cons(item, list);
  }
  return list;
}

}  // namespace

// ---- node type ----

Cell* get_node_type(void* object, Cell*) {
  const DocNode* node = self(object).node();
  // Elements are answered here because the switch has no case for them. A missing node is read as
  // Container, which has no case either, and so ends as UNKNOWN-NODE-TYPE rather than an error.
  if (node && node->isElement()) return intern("ELEMENT");
  switch (node ? node->nodeKind() : NodeKind::Container) {
    case NodeKind::EntityRef: return intern("ENTITY-REFERENCE");
    case NodeKind::CharRef: return intern("CHARACTER-REFERENCE");
    case NodeKind::Comment: return intern("COMMENT");
    case NodeKind::ProcessingInstruction: return intern("PROCESSING-INSTRUCTION");
    case NodeKind::MarkedSection: return intern("MARKED-SECTION");
    case NodeKind::Root: return intern("ROOT");
    case NodeKind::Affix: return intern("AFFIX");
    default: return intern("UNKNOWN-NODE-TYPE");
  }
}

Cell* is_element(void* object, Cell*) {
  const DocNode* node = self(object).node();
  return script_class::boolean(node && node->isElement());
}
Cell* is_entity_ref(void* object, Cell*) { return script_class::boolean(kind_is(object, NodeKind::EntityRef)); }
Cell* is_character_ref(void* object, Cell*) { return script_class::boolean(kind_is(object, NodeKind::CharRef)); }
Cell* is_comment(void* object, Cell*) { return script_class::boolean(kind_is(object, NodeKind::Comment)); }
Cell* is_processing_instruction(void* object, Cell*) {
  return script_class::boolean(kind_is(object, NodeKind::ProcessingInstruction));
}
Cell* is_marked_section(void* object, Cell*) {
  return script_class::boolean(kind_is(object, NodeKind::MarkedSection));
}
// The node is tested first because flag_of answers false without one, and negating that would
// report an empty selection as hidden.
Cell* is_hidden(void* object, Cell*) {
  return script_class::boolean(self(object).node() && !flag_of(object, node_flag::kVisible));
}
// Read-only status is inherited: the walk starts at the node itself and climbs to the top, and one
// flagged ancestor is enough.
Cell* is_read_only(void* object, Cell*) {
  for (const DocNode* node = self(object).node(); node; node = node->parent())
    if (node->hasFlag(node_flag::kReadOnly)) return Ptrue;
  return Pfalse;
}
Cell* set_hide_tags(void* object, Cell* args) { return set_flag(object, args, node_flag::kShownReplaced); }
Cell* set_ignore_content(void* object, Cell* args) { return set_flag(object, args, node_flag::kIgnoreContent); }
Cell* ignore_content(void* object, Cell*) { return script_class::boolean(flag_of(object, node_flag::kIgnoreContent)); }

// ---- element ----

Cell* get_element_name(void* object, Cell*) {
  const char* name = element_name_of(self(object));
  return name ? make_cstring(name) : Pfalse;
}

// True when one of the arguments names the element, compared byte for byte, so case counts. The
// first argument must be string-like, and this is checked before the element is looked up. Later
// ones may also be symbols, and values of other types are passed over: in an element "title", the
// arguments "para", 5, "title" answer #t at the third.
Cell* element_type_is(void* object, Cell* args) {
  const char* primitive = "selection:element-type=?";
  if (!is_pair(args)) return psi_error("LESSARGS", "psi", primitive);
  if (!is_string_like(car(args))) return psi_error_obj("INVARGS", "psi", primitive, car(args));
  const char* name = element_name_of(self(object));
  if (!name) return Pfalse;
  for (Cell* rest = args; is_pair(rest); rest = cdr(rest)) {
    Cell* item = car(rest);
    const char* given = is_string_like(item) ? string_bytes(item) : is_symbol(item) ? symbol_name(item) : nullptr;
    if (given && std::string(given) == name) return Ptrue;
  }
  return Pfalse;
}

Cell* get_element_content_type(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  const char* primitive = "selection:get-element-content-type";
  const char* name = element_name_of(selection);
  if (!name) return node_error(primitive, "%s is not an element", selection);
  return declaration_queries::element_content_type(*window_rules(selection), name, primitive);
}

Cell* has_attribute(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  const char* primitive = "selection:has-attribute?";
  ArgCursor cursor(primitive, args);
  const char* attribute = cursor.getString();
  cursor.finish();
  // Asked once after the cursor is finished, this covers a failure in reading the string as well
  // as one in finish(). The attribute pointer must not be used before this test.
  if (failure_pending()) return BAD;
  const char* name = element_name_of(selection);
  if (!name) return node_error(primitive, "%s is not an element", selection);
  return script_class::boolean(
      window_rules(selection)->attributeIndexByName(selection.node()->elementId(), attribute) >= 0);
}

// ---- entity references and script values ----

Cell* get_entity_name(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  Document* document = window_document(selection);
  DocNode* node = selection.node();
  if (!document || !node) return Pfalse;
  const DocNode* found = nullptr;
  // A selection standing in a reference answers that reference, whatever its range. Otherwise the
  // range is searched, and the first reference in document order wins, however deep it lies.
  if (node->nodeKind() == NodeKind::EntityRef) {
    found = node;
  } else {
    // Children stand in their parent's text at their index: the walk goes
    // through each child in the range, in document order.
    for (const DocNode* child = selection.firstChildInRange(); child && child->index() < selection.end() && !found;
         child = node->childAtOrAfter(child->index() + 1)) {
      // Tests the child itself, then its descendants, without leaving its subtree. The outer loop
      // then asks from index + 1, since asking at the same index would return the same child. With
      // children at 5 and 8 and the range ending at 8, the child at 5 is searched and the one at 8
      // stops the loop.
      for (const DocNode* n = child; n && !found; n = n->nextInTreeWithin(child))
        if (n->nodeKind() == NodeKind::EntityRef) found = n;
    }
  }
  if (!found) return Pfalse;
  // The cast holds because both ways of setting found have checked the node kind.
  const char* name = document->entities().nameAt(static_cast<const EntityRefNode*>(found)->entityId());
  return name ? make_cstring(name) : Pfalse;
}

// The argument is the default, answered when there is no node or its data pointer is null.
Cell* get_props(void* object, Cell* args) {
  const DocNode* node = self(object).node();
  Cell* value = node ? node->scriptData() : nullptr;
  return value ? value : car(args);
}

Cell* set_props(void* object, Cell* args) {
  if (DocNode* node = self(object).node()) node->setScriptData(car(args));
  return Punspec;
}

// Stores a null pointer rather than a script value, so that get_props falls back to its default
// again.
Cell* remove_props(void* object, Cell*) {
  if (DocNode* node = self(object).node()) node->setScriptData(nullptr);
  return Punspec;
}

// An attached unspecified value counts as having none here, although get_props would still return
// it.
Cell* has_props(void* object, Cell*) {
  const DocNode* node = self(object).node();
  Cell* value = node ? node->scriptData() : nullptr;
  return script_class::boolean(value && value != Punspec);
}

Cell* do_nothing(void*, Cell*) { return Punspec; }

// ---- affixes and style ----

namespace {

// Affixes are looked for only at the ends: the first child for a prefix, the last for a suffix.
// The empty case returns early because childCount() - 1 would have no child to name.
AffixNode* affix_of(const DocNode* node, bool prefix) {
  if (!node || node->childCount() == 0) return nullptr;
  DocNode* child = node->childAt(prefix ? 0 : node->childCount() - 1);
  if (child->nodeKind() != NodeKind::Affix) return nullptr;
  auto* affix = static_cast<AffixNode*>(child);
  // With a single child both ends are the same node. If that child is a prefix, a request for the
  // suffix reaches it too and must be turned down here.
  return affix->isPrefix() == prefix ? affix : nullptr;
}

// Answers #f when the node has no such affix, but an empty string when the affix exists without
// text.
Cell* affix_text(void* object, bool prefix) {
  const AffixNode* affix = affix_of(self(object).node(), prefix);
  if (!affix) return Pfalse;
  return make_cstring(affix->text() ? affix->text() : "");
}

// Changes the text of an affix node that already exists and never creates one; a missing affix is
// an error. The argument is checked before the window, so a bad argument fails even when no window
// is open.
Cell* set_affix(void* object, Cell* args, bool prefix) {
  ScriptSelection& selection = self(object);
  const char* primitive = prefix ? "selection:set-prefix" : "selection:set-suffix";
  ArgCursor cursor(primitive, args);
  const char* text = cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  DocView* window = open_window_of(selection);
  if (!window) return Punspec;
  AffixNode* affix = affix_of(selection.node(), prefix);
  if (!affix)
    return node_error(primitive,
                      prefix ? "no prefixes allowed in %s's style sheet" : "no suffixes allowed in %s's style sheet",
                      selection);
  // Setting the same text again skips the refresh. An affix with null text counts as different
  // even from an empty string.
  if (!affix->text() || std::string(affix->text()) != text) {
    affix->setText(text);
    window->refreshViews();
  }
  return Punspec;
}

// The style id of the node's format value, or 0xFFFF.
uint16_t style_of(const DocNode* node) {
  const FormatValue* value = node ? FormatValue::of(node) : nullptr;
  return value ? value->styleId() : 0xFFFF;
}

}  // namespace

Cell* get_prefix(void* object, Cell*) { return affix_text(object, true); }
Cell* get_suffix(void* object, Cell*) { return affix_text(object, false); }
Cell* set_prefix(void* object, Cell* args) { return set_affix(object, args, true); }
Cell* set_suffix(void* object, Cell* args) { return set_affix(object, args, false); }

Cell* make_affix_string(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  const char* primitive = "selection:make-affix-string";
  // A missing argument becomes the empty list, which matches neither symbol, so the error below is
  // raised before cdr(args) is reached. Symbols are compared by identity, which works because
  // intern answers the same cell for the same name.
  Cell* which = is_pair(args) ? car(args) : Pnil;
  bool prefix = which == intern("prefix");
  if (!prefix && which != intern("suffix"))
    return raise_script_primitive_error(primitive, "Invalid argument 1. Must be either 'prefix or 'suffix.");
  ArgCursor cursor(primitive, cdr(args));
  // The template is optional. Without it, the one stored for the node's style in the window's
  // display options is used, and #f is answered if there is none.
  const char* given = cursor.atEnd() ? nullptr : cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  DocView* window = open_window_of(selection);
  DocNode* node = selection.node();
  if (!window || !node) return Pfalse;
  std::string templateText;
  if (given) {
    templateText = given;
  } else {
    DisplayOptions* options = window->displayOptions();
    AffixRecord* affixes = options ? options->affixesOfStyle(style_of(node)) : nullptr;
    const char* stored = affixes ? (prefix ? affixes->prefix() : affixes->suffix()) : nullptr;
    if (!stored) return Pfalse;
    templateText = stored;
  }
  // The expanded text is only handed back to the script; this method does not put it into the
  // node's affix.
  std::string text = window->expandAffixTemplate(node, templateText.c_str());
  return make_cstring(text.c_str());
}

Cell* recalculate_affixes(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  DocView* window = open_window_of(selection);
  if (!window || !selection.node()) return Punspec;
  // The affix nodes are rebuilt first, so that the refresh and the reselection after it work on
  // the new ones.
  window->rebuildAffixes(selection.node());
  window->refreshViews();
  window->reselect();
  window->incrementChanges();
  return Punspec;
}

Cell* get_style_name(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  DocView* window = open_window_of(selection);
  DisplayOptions* options = window ? window->displayOptions() : nullptr;
  if (!options || !selection.node()) return Pfalse;
  uint16_t style = style_of(selection.node());
  // 0xFFFF means the node has no format value and is never looked up as a style. An empty style
  // name is answered as #f, like a missing one.
  const char* name = style == 0xFFFF ? nullptr : options->styleName(style);
  return name && *name ? make_cstring(name) : Pfalse;
}

// ---- marked sections ----

namespace {

// Sets error only when it returns null, so callers answer the section's data or else that error.
// Outside an element the message reads "the container of this selection is not a marked section".
const MarkedSectionNode* section_of(ScriptSelection& selection, const char* primitive, Cell*& error) {
  DocNode* node = selection.node();
  if (node && node->nodeKind() == NodeKind::MarkedSection) return static_cast<const MarkedSectionNode*>(node);
  error = node_error(primitive, "%s is not a marked section", selection);
  return nullptr;
}

// Walks the five low bits from 16 down to 1 and conses each one found, so the list runs from the
// lowest bit up. For 18 it adds the keyword of 16, then puts that of 2 in front. Higher bits are
// ignored, and no bits give the empty list.
Cell* keywords_of(uint16_t bits) {
  GcBracket bracket;
  Cell* list = Pnil;
  for (int bit = 16; bit >= 1; bit >>= 1) {
    if (!(bits & bit)) continue;
    protect(list);
    list = cons(marked_section_keyword(static_cast<uint16_t>(bit)), list);
  }
  return list;
}

}  // namespace

Cell* get_local_sks(void* object, Cell*) {
  Cell* error = nullptr;
  const MarkedSectionNode* section = section_of(self(object), "selection:get-local-sks", error);
  // Keeps the same five bits that keywords_of reads, so number and keyword list agree: a status of
  // 37 answers 5.
  return section ? make_fixnum(section->declaredStatus() & 31) : error;
}

Cell* get_local_status_keywords(void* object, Cell*) {
  Cell* error = nullptr;
  const MarkedSectionNode* section = section_of(self(object), "selection:get-local-status-keywords", error);
  return section ? keywords_of(section->declaredStatus()) : error;
}

Cell* get_resolved_status_keywords(void* object, Cell*) {
  Cell* error = nullptr;
  const MarkedSectionNode* section = section_of(self(object), "selection:get-resolved-status-keywords", error);
  // Reads the effective status, where get_local_status_keywords reads the declared one; the
  // conversion to keywords is the same.
  return section ? keywords_of(section->effectiveStatus()) : error;
}

Cell* get_parameter_entity_list(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  Cell* error = nullptr;
  const MarkedSectionNode* section = section_of(selection, "selection:get-parameter-entity-list", error);
  if (!section) return error;
  Document* document = window_document(selection);
  std::vector<const char*> names;
  // Without a document the loop does not run and the answer is the empty list, not an error.
  for (uint32_t i = 0; document && i < section->parameterCount(); ++i) {
    const NameDictionary& dictionary = document->parameterEntities();
    uint16_t id = section->parameterAt(i);
    // An id the dictionary does not know is left out, so the list can be shorter than
    // parameterCount(): three parameters with an unknown second one give the first and third
    // names, in that order.
    if (dictionary.isValidIndex(id)) names.push_back(dictionary.nameAt(id));
  }
  return list_of_strings(names);
}

}  // namespace selection_methods
