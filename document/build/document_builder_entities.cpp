// The builder's answers about rules and entities: loading the rules of the
// document type, recording entity declarations in the document's tables,
// and turning entity references into reference nodes.
#include <string>

#include "document/build/document_builder.h"
#include "document/build/document_builder_state.h"
#include "document/build/document_builder_target.h"
#include "document/build/rules_load_failure.h"
#include "document/model/entity_store.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/format_message.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"
#include "sgml/rules_registry.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
// Ends a caught failure inside a frame's handler. The code after the frame then reports it in its
// own way, with nothing left pending.
void settle() { set_pending_failure(nullptr); }

// The none value is ruled out before the table is asked, and an index the table calls invalid
// counts as undeclared too. Callers then declare the name afresh.
bool is_declared(EntityTable& table, std::uint16_t i) { return i != EntityTable::kNone && table.isValidIndex(i); }
}  // namespace

// ---- rules ----

int DocumentBuilder::usesRulesFile(const char*, const char*, const char*) { return 1; }

// Answers 1 once rules are installed for the parse and 0 when none could be loaded. A target that
// already has rules keeps them, and the DOCTYPE's three strings are then not looked at.
int DocumentBuilder::loadRulesForDoctype(const char* name, const char* publicId, const char* systemId) {
  SgmlParser& p = sgml_parser();
  if (!target_->compiledRules()) {
    std::string fallback;
    // With no name the search goes by the default file alone. The systemId points into the string
    // declared above, which therefore has to live until the lookup is done.
    if (!name) {
      fallback = default_rules_file_name();
      systemId = fallback.c_str();
    }
    CompiledRules* rules = nullptr;
    catch_frame(
        [&] {
          rules = find_rules_file(name, publicId, systemId, true);
          if (name) {
            target_->setDocType(name, publicId, systemId);
            return;
          }
          // Without a DOCTYPE the document is of the rules' own type, so that
          // a writer names a document type the rules are found by again.
          const RulesIdentifier& id = rules->identifier();
          // An empty identifier is passed on as null, so that the target sees it as not given.
          auto orNull = [](const char* text) { return text && *text ? text : nullptr; };
          target_->setDocType(orNull(id.docTypeName()), orNull(id.publicId()), orNull(id.systemId()));
        },
        [&] {
          AppFail* failure = current_failure();
          if (failure) failure->report(false);
          // The pointer is kept beyond this frame, so only a static failure qualifies; a silent
          // one or one made for the occasion leaves null. It has to be read before settle() clears
          // the pending failure.
          builder_state().rulesFailure = failure && failure->isStatic() && failure->kind() != AppFail::Silent ? failure : nullptr;
          settle();
          // The lookup may have succeeded before setDocType failed. Null sends both cases to the
          // same report below.
          rules = nullptr;
        });
    if (!rules) {
      report_rules_not_found(name);
      return 0;
    }
    // The reference the lookup gave passes to the target here, which is responsible for releasing
    // it.
    target_->setRules(rules);
  }
  CompiledRules* rules = target_->compiledRules();
  // The parse gets its own record. The parser's options can switch omittag and shorttag on in it
  // but not off, and the rules' own declaration stays as it was.
  SgmlDeclRecord record = rules->sgmlDeclaration().record();
  if (p.omittag()) record.omittag = 1;
  if (p.shorttag()) record.shorttag = 1;
  install_rules_for_parse(*rules, record);
  return 1;
}

AppFail* last_rules_load_failure() { return builder_state().rulesFailure; }

// ---- entity declarations ----

void DocumentBuilder::entityComment(const char* name, int parameter, const char* comment) {
  if (!name) {  // the parser gives the comment before the declaration's name
    // A null comment is held as an empty string and is still pending, which is why a separate flag
    // is kept rather than a test for empty text.
    pendingComment_ = comment ? comment : "";
    hasPendingComment_ = true;
    return;
  }
  if (parameter) {
    std::uint16_t id = parameterEntities_->declare(name);
    if (id != NameDictionary::kNone) parameterEntities_->setComment(id, comment, 0);
    return;
  }
  EntityTable& t = *generalEntities_;
  std::uint16_t i = t.indexOf(name);
  // The comment can be what first brings the entity into the table. The declaration that follows
  // then finds the name present, so it must ask isUndefined and not just whether the name is
  // there.
  if (!is_declared(t, i)) i = t.declare(name);
  if (i == EntityTable::kNone) raise_failure(&out_of_memory_failure());
  t.setComment(i, comment);
}

// Applies the comment that came before this declaration.
void DocumentBuilder::applyPendingComment(const char* name, int parameter) {
  if (!hasPendingComment_) return;
  // Cleared before the comment is applied: should that raise a failure, the comment must not stick
  // to the next declaration.
  hasPendingComment_ = false;
  entityComment(name, parameter, pendingComment_.c_str());
}

// Runs one declaration's recording in a frame; a failure is error 198.
template <class Body>
void DocumentBuilder::recordDeclaration(Body&& body) {
  // Whatever made the body fail, the parse hears of it as out of memory. What the body had
  // recorded up to then is not undone here.
  bool done = catch_frame([&] { body(); }, [] { settle(); });
  if (!done) reportOutOfMemory();
}

void DocumentBuilder::internalEntityDeclared(const char* name, int parameter, const char* text) {
  recordDeclaration([&] {
    applyPendingComment(name, parameter);
    if (parameter) {
      NameDictionary& d = *parameterEntities_;
      std::uint16_t id = d.indexOf(name);
      if (id == NameDictionary::kNone) id = d.declare(name);
      if (id == NameDictionary::kNone) raise_failure(&out_of_memory_failure());
      std::uint16_t status = parse_ms_status(text);
      const char* comment = d.comment(id);
      // setText writes comment and text together, so the comment recorded earlier is copied out
      // first and handed back with the text.
      std::string kept = comment ? comment : "";
      // A text that parse_ms_status recognises is stored as a status without text; other text is
      // stored as it stands with status 0.
      if (status)
        d.setText(id, kept.empty() ? nullptr : kept.c_str(), nullptr, status);
      else
        d.setText(id, kept.empty() ? nullptr : kept.c_str(), text, 0);
      return;
    }
    EntityTable& t = *generalEntities_;
    std::uint16_t i = t.indexOf(name);
    // Three cases: an unknown name is declared; a local, defined one is left alone; one that is
    // undefined or not local keeps its index and is defined below. Declaring x twice as "a" and
    // then "b" therefore leaves "a".
    if (!is_declared(t, i)) {
      i = t.declare(name);
      if (i == EntityTable::kNone) raise_failure(&out_of_memory_failure());
    } else if (t.isLocal(i) && !t.isUndefined(i)) {
      return;  // the first local definition stands
    }
    std::string comment = t.comment(i) ? t.comment(i) : "";
    t.defineInternal(i, EntityTable::Text, comment.empty() ? nullptr : comment.c_str(), text);
  });
}

void DocumentBuilder::entityDeclared(const char* name, int parameter, const char* text, int kind) {
  recordDeclaration([&] {
    applyPendingComment(name, parameter);
    // Kinds outside 1 to 13 are recorded as 0: 13 stays 13, while 14 and -1 become 0.
    if (kind < 1 || kind > 13) kind = 0;
    if (parameter) {
      NameDictionary& d = *parameterEntities_;
      if (d.indexOf(name) != NameDictionary::kNone) return;
      std::uint16_t id = d.declare(name);
      if (id == NameDictionary::kNone) raise_failure(&out_of_memory_failure());
      d.setText(id, nullptr, text, 0);
      return;
    }
    EntityTable& t = *generalEntities_;
    std::uint16_t i = t.indexOf(name);
    // Unlike internalEntityDeclared, this does not ask whether the entity is local: a valid,
    // defined one stands wherever it came from. An undefined one keeps its index and is filled in.
    if (is_declared(t, i) && !t.isUndefined(i)) return;
    if (!is_declared(t, i)) i = t.declare(name);
    if (i == EntityTable::kNone) raise_failure(&out_of_memory_failure());
    std::string comment = t.comment(i) ? t.comment(i) : "";
    t.defineInternal(i, kind, comment.empty() ? nullptr : comment.c_str(), text);
  });
}

// The system identifier comes before the public one here, while the table's setters called below
// take the public one first. Keep this in mind when passing either on.
void DocumentBuilder::externalEntityDeclared(const char* name, const char* systemId, const char* publicId,
                                             const char* notation, int kind, int parameter) {
  recordDeclaration([&] {
    applyPendingComment(name, parameter);
    if (parameter) {
      // Only the name of an external parameter entity is recorded, which is enough for
      // parameterEntityReference to find it declared.
      parameterEntities_->declare(name);
      return;
    }
    EntityTable& t = *generalEntities_;
    std::uint16_t i = t.indexOf(name);
    bool fresh = !is_declared(t, i);
    if (fresh) i = t.declare(name);
    if (i == EntityTable::kNone) raise_failure(&out_of_memory_failure());
    // An entity declared a moment ago goes on to be defined; one that was there before does so
    // only while undefined.
    if (!fresh && !t.isUndefined(i)) return;
    std::string comment = t.comment(i) ? t.comment(i) : "";
    const char* c = comment.empty() ? nullptr : comment.c_str();
    // Only data kinds carry a notation. A kind that fits neither test leaves the entity declared
    // but without a definition.
    if (EntityTable::isExternalKind(kind))
      t.setExternal(i, kind, c, publicId, systemId);
    else if (EntityTable::isExternalDataKind(kind))
      t.setExternalData(i, kind, c, publicId, systemId, notation);
  });
}

// ---- references ----

EntityDescription* DocumentBuilder::lookupEntityStub(const char* name, int parameter) {
  // Each name gets an answer, known or not; whether it is declared is settled later in
  // entityReference. The one shared record is overwritten by the next lookup, so the answer holds
  // only until then.
  BuilderState& st = builder_state();
  st.entityStubName = name ? name : "";
  st.entityStub = EntityDescription{};
  // Points into the string kept beside the record, so the string has to be set first.
  st.entityStub.name = st.entityStubName.c_str();
  st.entityStub.parameter = parameter ? 1 : 0;
  return &st.entityStub;
}

// In the instance a parameter entity names a marked section's status: an
// undeclared one is dropped from the section's list, not an error.
int DocumentBuilder::parameterEntityReference(const char* name) {
  SgmlParser& p = sgml_parser();
  if (p.errorPhase() == ErrorPhase::Instance) return 1;
  if (parameterEntities_->indexOf(name) == NameDictionary::kNone && !parameterEntities_->isDeclared(name))
    p.sgmlError(sgml_err::kParameterEntityUndefined,
                            format_message_string("The entity \"%1$s\" is referenced but not defined.", {name}));
  return 1;
}

// Tries the name's own definition, then the default entity, and at last defines a default. The
// answer can be kNone when the table takes no more names, so the caller has to check it.
std::uint16_t DocumentBuilder::resolveEntity(const char* name) {
  EntityTable& t = *generalEntities_;
  DeclRef ref = t.refByName(name);
  if (EntityTable::refIsSet(ref)) {
    std::uint16_t current = t.indexOf(name);
    if (current != EntityTable::kNone && t.refIsCurrent(ref)) return current;
    // The reference found is not the entry the table holds under this name, so its definition is
    // copied to the name's index, which is made if need be.
    std::uint16_t i = current != EntityTable::kNone ? current : t.declare(name);
    if (i != EntityTable::kNone) t.defineFromRef(i, ref);
    return i;
  }
  if (t.defaultIndex() != EntityTable::kNone && t.isValidIndex(t.defaultIndex())) {
    std::uint16_t i = t.indexOf(name);
    return i != EntityTable::kNone ? i : t.declare(name);
  }
  t.defineDefault(name, "#UNDEFINED");
  return t.defaultIndex();
}

// Null is returned on each path, also after success: the reference is answered by the node added
// to the tree, not by a description.
EntityDescription* DocumentBuilder::entityReference(EntityDescription* entity, int) {
  if (!entity || entity->parameter || !entity->name) return nullptr;
  std::uint16_t index = EntityTable::kNone;
  bool resolved = catch_frame([&] { index = resolveEntity(entity->name); }, [] { settle(); });
  if (!resolved || index == EntityTable::kNone || !generalEntities_->isValidIndex(index)) {
    reportOutOfMemory();
    return nullptr;
  }
  // The node holds the table index and not the name, so the index has to be valid before the node
  // is made.
  EntityRefNode* node = new EntityRefNode(index);
  if (!checkNewNode(node)) return nullptr;
  addNode(node, AddMode::Leaf);
  return nullptr;
}

// ---- notation declarations ----

// The parser keeps the notations of the document type declaration; those
// the document declared are copied into its notation store before the
// parser forgets them.  A notation the store has from the rules keeps the
// rules' declaration; one only referred to (by an entity's NDATA) is no
// declaration.
AppFail* DocumentBuilder::recordNotations() {
  const NotationList& declared = sgml_parser().notations;
  EntityStore& store = target_->notations();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        for (std::uint16_t i = 0; i < declared.count(); ++i) {
          // Skips notations that were merely referred to.
          if (!declared.isDefined(i)) continue;
          std::uint16_t id = store.find(declared.name(i));
          // With gif defined in the store, tex there but undefined and png missing, gif is
          // skipped, tex is filled in under its old id and png gets a new one.
          if (id != EntityStore::kNone && !store.isUndefined(id)) continue;
          if (id == EntityStore::kNone) id = store.create(declared.name(i));
          // Turns a failed create into a raised failure, which ends the loop; notations copied
          // before it stay in the store.
          raise_if_null(id == EntityStore::kNone ? nullptr : &store);
          store.defineInDocument(id, declared.thirdText(i), declared.systemId(i), declared.publicId(i));
        }
      },
      [&] { failed = detach_pending_failure(); });
  return failed;
}
