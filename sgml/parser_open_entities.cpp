// The stack of open entities: pushing an entity's text as input, closing it
// at its end, and the entity context of error messages.
#include <cstdlib>

#include "libnvlocal/format_message.h"
#include "sgml/entity_manager.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr std::size_t kContextLimit = 1024;
}  // namespace

void SgmlParser::pushEntityText(EntityDescription* entity) {
  bool ownsSet = entity_manager().takeOpenedSet();
  auto refuse = [&] {
    if (ownsSet) entity_manager().closeEntitySet();
  };
  if (!entity) return refuse();
  if (openEntityDepth() >= quantity(Quantity::ENTLVL)) {
    refuse();
    sgmlError(sgml_err::kEntityNestingLimit,
              format_message_string("The number of open entities must not exceed ENTLVL (%1$d).",
                                    {quantity(Quantity::ENTLVL)}));
    return;
  }
  const char* name = entity->name ? entity->name : "";
  for (const OpenEntity& open : openEntities_) {
    if (open.name == name && open.parameter == (entity->parameter != 0)) {
      refuse();
      sgmlError(sgml_err::kEntityAlreadyOpen);
      return;
    }
  }
  OpenEntity open;
  open.name = name;
  std::size_t length = entity->text && entity->length > 0 ? static_cast<std::size_t>(entity->length) : 0;
  open.text = std::make_unique<std::string>(entity->text ? entity->text : "", length);
  if (entity->external && entity->text) {  // an external text is taken over
    std::free(entity->text);
    entity->text = nullptr;
    entity->length = 0;
  }
  open.kind = entity->kind;
  open.parameter = entity->parameter != 0;
  open.external = entity->external != 0;
  open.ownsSet = ownsSet;
  bool ownLines = open.external;  // an external text counts its own lines
  const std::string& text = *open.text;
  openEntities_.push_back(std::move(open));
  pushEntityInput(text.data(), text.size(), ownLines);
}

void SgmlParser::entityEnded() {
  if (!openEntities_.empty()) openEntities_.pop_back();
}

// Called as an external text is exhausted: the set it opened (if any) is
// closed; the manager's stack never drops below set 0.
void SgmlParser::closeEntitySet() {
  if (!openEntities_.empty() && openEntities_.back().ownsSet) entity_manager().closeEntitySet();
}

void SgmlParser::closeAllEntities() {
  for (const OpenEntity& open : openEntities_)
    if (open.ownsSet) entity_manager().closeEntitySet();
  openEntities_.clear();
}

std::string SgmlParser::entityContext() const {
  std::string context;
  for (auto it = openEntities_.rbegin(); it != openEntities_.rend(); ++it) {
    const char* format = context.empty() ? "Error occurred in the content of%1$s entity \"%2$s\""
                                         : ", referenced from%1$s entity \"%2$s\"";
    std::string clause =
        format_message_string(format, {it->parameter ? " parameter" : "", it->name});
    if (context.size() + clause.size() + 1 > kContextLimit) break;
    context += clause;
  }
  if (!context.empty()) context += ".";
  return context;
}
