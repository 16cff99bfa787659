#include "tools/esis/esis_writer.h"

#include <cstring>

#include "sgml/attribute_spec_list.h"
#include "sgml/sgml_parser.h"

namespace {
const char* typeOf(int declaredValue) {
  switch (declaredValue) {
    case declared_value::kCdata: return "CDATA";
    case declared_value::kEntity:
    case declared_value::kEntities: return "ENTITY";
    case declared_value::kNotation: return "NOTATION";
    default: return "TOKEN";
  }
}
}  // namespace

void EsisWriter::escape(std::string& to, const char* text, std::size_t length) const {
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t plain = i;
    while (plain < length && static_cast<unsigned char>(text[plain]) >= 32 && text[plain] != '\\') ++plain;
    to.append(text + i, plain - i);
    if (plain == length) return;
    i = plain;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      to += "\\\\";
    } else if (c == '\r') {
      to += "\\n";
    } else if (c == '\n') {
      // a line feed the parser kept (lenient parses) is not a record end
    } else if (c < 32 && c != '\t') {
      to += "\\#" + std::to_string(c) + ";";
    } else {
      to += static_cast<char>(c);
    }
  }
}

void EsisWriter::writeLine(char kind, int element) {
  const char* name = sgml_parser().rules().elementName(element);
  put(kind);
  put(name ? name : "");
  put('\n');
  writeFull();
}

void EsisWriter::writeFull() {
  if (buffer_.size() < 65536) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
}

void EsisWriter::flushData() {
  if (pending_.empty()) return;
  put('-');
  put(pending_.data(), pending_.size());
  put('\n');
  pending_.clear();
}

void EsisWriter::appinfo() {
  if (appinfoDone_) return;
  appinfoDone_ = true;
  const std::string* text = sgml_parser().appinfo();
  if (!text) return;
  std::string line = "#";
  escape(line, text->data(), text->size());
  line += '\n';
  emit(line);
}

void EsisWriter::emit(const std::string& lines) { put(lines.data(), lines.size()); }

void EsisWriter::flush() {
  flushData();
  if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
}

void EsisWriter::data(const char* text, int length) {
  if (length > 0) escape(pending_, text, static_cast<std::size_t>(length));
}

void EsisWriter::sdata(const char* text, int length) {
  pending_ += "\\|";
  if (length > 0) escape(pending_, text, static_cast<std::size_t>(length));
  pending_ += "\\|";
}

void EsisWriter::defineNotation(const std::string& name) {
  if (!notationsDefined_.insert(name).second) return;
  NotationList& notations = sgml_parser().notations;
  std::uint16_t index = notations.find(name.c_str());
  std::string lines;
  auto identifier = [&](char kind, const char* text) {
    if (!text || !*text) return;
    lines += kind;
    escape(lines, text, std::strlen(text));
    lines += '\n';
  };
  if (index != NotationList::kNone) {
    identifier('p', notations.publicId(index));
    identifier('s', notations.systemId(index));
  }
  lines += "N" + name + "\n";
  emit(lines);
}

// "A" and the attribute's name; the definitions do not change while the
// instance is parsed.
const std::string& EsisWriter::attributeLabel(int index) {
  if (static_cast<std::size_t>(index) >= labels_.size()) labels_.resize(static_cast<std::size_t>(index) + 1);
  std::string& label = labels_[static_cast<std::size_t>(index)];
  if (label.empty()) {
    const char* name = sgml_parser().rules().attributeNameAt(index);
    label = std::string("A") + (name ? name : "");
  }
  return label;
}

void EsisWriter::startElement(int element, const AttributeSpecList* attributes) {
  flushData();
  ParserRules& rules = sgml_parser().rules();
  const ElementRecord* record = rules.element(element);
  for (int i = 0; record && i < record->attributeCount; ++i) {
    int index = record->firstAttribute + i;
    const AttributeDefinition* d = rules.attribute(index);
    if (!d) continue;
    // Entries come in definition order: the i-th is most often the one.
    const AttributeSpec* spec = nullptr;
    if (attributes && static_cast<std::size_t>(i) < attributes->entries.size() &&
        attributes->entries[static_cast<std::size_t>(i)].attribute == index)
      spec = &attributes->entries[static_cast<std::size_t>(i)];
    else if (attributes)
      spec = attributes->find(index);
    bool implied = !spec || !spec->hasValue || (spec->notSpecified && d->defaultKind == default_kind::kImplied);
    // A notation's own records come before the attribute that names it.
    if (!implied && d->declaredValue == declared_value::kNotation) defineNotation(spec->value);
    const std::string& label = attributeLabel(index);
    put(label.data(), label.size());
    if (implied) {
      put(" IMPLIED");
    } else {
      put(' ');
      put(typeOf(d->declaredValue));
      put(' ');
      escape(buffer_, spec->value.data(), spec->value.size());
    }
    put('\n');
  }
  writeLine('(', element);
}

void EsisWriter::endElement(int element) {
  flushData();
  writeLine(')', element);
}

void EsisWriter::processingInstruction(const char* text) {
  flushData();
  std::string line = "?";
  escape(line, text, std::strlen(text));
  line += '\n';
  put(line.data(), line.size());
}

void EsisWriter::conforming() {
  flushData();
  put("C\n");
}
