// The default entity manager hooks: definitions and lookups go to the
// library's EntityManager; external texts are found through the
// external-identifier map and read through `openExternalFile`.
#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/format_message.h"
#include "sgml/entity_manager.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"
#include "sgml/sgml_services.h"

namespace {

constexpr std::size_t kPhraseLimit = 90;

std::string publicIdPhrase(const EntityDescription& entity) {
  if (!entity.publicId) return "";
  std::string phrase = format_message_string("with public identifier \"%1$s\" ", {entity.publicId});
  // The fixed wording takes 26 bytes, so an identifier of up to 64 fits; a longer one is left out
  // whole, not cut. The phrase ends in a space because the messages put "for" straight after it.
  return phrase.size() <= kPhraseLimit ? phrase : "";
}

// "Can't find file ..." with "Find the file" and "Cancel"; the chosen
// file, or "" when the user cancelled or chose nothing.
std::string askForFile(const EntityDescription& entity, const std::string& phrase) {
  std::string message = format_message_string("Can't find file \"%1$s\" %2$sfor external entity \"%3$s\".",
                                              {entity.systemId ? entity.systemId : "", phrase, entity.name});
  const char* lines[] = {message.c_str(), nullptr};
  // Any answer but 0 counts as cancelling; readFile then gives up on the empty name without
  // calling the hook.
  if (ask_want_to_cancel(lines, "Find the file", "Cancel") != 0) return "";
  const char* chosen = sgml_services().chooseEntityFile(entity.name);
  return chosen ? chosen : "";
}

long readFile(const std::string& file, char** text) {
  *text = nullptr;
  if (file.empty()) return 0;
  SgmlParser& p = sgml_parser();
  long length = p.callHook(parser_hooks().import.openExternalFile, 1, text, file.c_str());
  // The text pointer alone decides success; a negative length with a text is taken as 0.
  if (!*text) return 0;
  return length < 0 ? 0 : length;
}

}  // namespace

namespace hook_defaults {

void defineTextEntity(const char* name, int parameter, const char* text) {
  // A false result is dropped, so a repeated definition is passed over in silence and the first
  // stays in force.
  entity_manager().define(name, parameter != 0, text, entity_kind::kText);
}

void defineEntity(const char* name, int parameter, const char* text, int kind) {
  entity_manager().define(name, parameter != 0, text, kind);
}

void defineExternalEntity(const char* name, const char* publicId, const char* systemId, const char* notation,
                          int kind, int parameter) {
  entity_manager().defineExternal(name, publicId, systemId, notation, kind, parameter != 0);
}

void entityDeclarationComment(const char*) {}

// The file's text goes into the description (std::malloc'd, taken over
// by pushEntityText).  Files named by documents are read, never written.
void openExternalEntity(EntityDescription* entity) {
  // Tries names in turn until one gives a text: the mapped file or else the user's choice, then
  // the system identifier, then a second question to the user. With no mapping, a cancelled
  // question and system identifier "ch1.sgm", file goes from "" to "ch1.sgm", and the user is
  // asked again only if that gives no text.
  if (!entity || !entity->name) return;
  SgmlParser& p = sgml_parser();
  std::string phrase = publicIdPhrase(*entity);
  const char* mapped = p.callHook(parser_hooks().import.mapExternalId, 1, entity->publicId, entity->systemId);
  std::string file = mapped ? mapped : "";
  if (file.empty()) file = askForFile(*entity, phrase);
  char* text = nullptr;
  long length = readFile(file, &text);
  // The comparison spares a second read of a name that has just failed.
  if (!text && entity->systemId && file != entity->systemId) {
    file = entity->systemId;
    length = readFile(file, &text);
  }
  if (!text) {
    std::string chosen = askForFile(*entity, phrase);
    // On a cancel the last name tried is kept for the error message below.
    if (!chosen.empty()) file = chosen;
    if (!chosen.empty()) length = readFile(file, &text);
  }
  if (!text) {
    p.sgmlError(sgml_err::kGeneralError,
                format_message_string("Couldn't read file \"%1$s\" %2$sfor external entity \"%3$s\".",
                                      {file, phrase, entity->name}));
    return;
  }
  entity->text = text;
  entity->length = static_cast<std::int32_t>(length > INT32_MAX ? INT32_MAX : length);
}

EntityDescription* lookupEntity(const char* name, int parameter) {
  EntityDescription* entity = entity_manager().lookup(name, parameter != 0);
  // In a strict parse the text is read at once, through the hook table so that a host's own opener
  // is used. It waits in the description until it is taken over or the next lookup frees it.
  if (entity && entity->kind == entity_kind::kExternalText && sgml_parser().strictMode())
    sgml_parser().callHook(parser_hooks().entities.openExternalEntity, entity);
  return entity;
}

// Answers the length of the text passed on, or 0 when the reference is refused; an empty entity
// also gives 0.
int parameterEntityReference(const char* name) {
  SgmlParser& p = sgml_parser();
  EntityDescription* entity = p.callHook(parser_hooks().entities.lookupEntity, name, 1);
  if (!entity) {
    p.sgmlError(sgml_err::kParameterEntityUndefined,
                format_message_string("The entity \"%1$s\" is referenced but not defined.", {name}));
    return 0;
  }
  bool external = entity->external != 0;
  if (entity->kind == entity_kind::kExternalText) {
    // A strict lookup has tried to read it already.
    if (!entity->text && !p.strictMode()) p.callHook(parser_hooks().entities.openExternalEntity, entity);
    // Lets a file's text pass the kind test below like an internal one; external is left alone, so
    // the manager can still tell that the text is not in its own string.
    entity->kind = entity_kind::kText;
  }
  if (entity->kind == entity_kind::kSubdoc) {
    p.sgmlError(sgml_err::kGeneralError,
                format_message_string("The sub-document entity \"%1$s\" is not allowed since the SGML "
                                      "SUBDOC feature is not enabled.",
                                      {name}));
    p.sgmlError(sgml_err::kGeneralError, "Can't support SUBDOC entity.");
    return 0;
  }
  if (entity->kind == entity_kind::kProcessingInstruction && !p.processingInstructionsAllowed()) {
    p.sgmlError(sgml_err::kGeneralError,
                format_message_string("The PI entity \"%1$s\" cannot be used in the current context because "
                                      "processing instructions are not recognized here.",
                                      {name}));
    return 0;
  }
  if (entity->kind != entity_kind::kText && entity->kind != entity_kind::kProcessingInstruction) return 0;
  // Copied first because the description is shared and a later lookup may overwrite it.
  int length = entity->length;
  // Must precede the push, so that declarations in the text go to the entity's own set.
  if (external && p.strictMode()) entity_manager().openEntitySet(name, true);
  p.callHook(parser_hooks().entities.pushEntityText, entity);
  // If the push has claimed the set, the flag is already cleared and the set stays open; otherwise
  // it has to be popped here or later definitions would land in it.
  if (entity_manager().takeOpenedSet()) entity_manager().closeEntitySet();  // not pushed
  return length;
}

}  // namespace hook_defaults
