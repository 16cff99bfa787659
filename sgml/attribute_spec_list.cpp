#include "sgml/attribute_spec_list.h"

AttributeSpec* AttributeSpecList::find(int attribute) {
  for (AttributeSpec& e : entries)
    if (e.attribute == attribute) return &e;
  return nullptr;
}

const AttributeSpec* AttributeSpecList::find(int attribute) const {
  for (const AttributeSpec& e : entries)
    if (e.attribute == attribute) return &e;
  return nullptr;
}

bool declared_value::isList(int v) {
  return v == kEntities || v == kIdrefs || v == kNames || v == kNmtokens || v == kNumbers || v == kNutokens;
}

TokenKind tokenKindOf(int v) {
  switch (v) {
    case declared_value::kNumber:
    case declared_value::kNumbers: return TokenKind::Number;
    case declared_value::kNmtoken:
    case declared_value::kNmtokens:
    case declared_value::kGroup: return TokenKind::NameToken;
    case declared_value::kNutoken:
    case declared_value::kNutokens: return TokenKind::NumberToken;
    default: return TokenKind::Name;
  }
}

char literalQuoteChar(const std::string& text) { return text.find('"') == std::string::npos ? '"' : '\''; }
