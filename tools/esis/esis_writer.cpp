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
  std::fputc(kind, out_);
  std::fputs(name ? name : "", out_);
  std::fputc('\n', out_);
}

void EsisWriter::appinfo() {
  if (appinfoDone_) return;
  appinfoDone_ = true;
  const std::string* text = sgml_parser().appinfo();
  if (!text) return;
  std::string line = "#";
  escape(line, text->data(), text->size());
  line += '\n';
  std::fputs(line.c_str(), out_);
}

// Every line goes out through here first, so the APPINFO line leads.
void EsisWriter::flush() {
  appinfo();
  if (pending_.empty()) return;
  std::fputc('-', out_);
  std::fwrite(pending_.data(), 1, pending_.size(), out_);
  std::fputc('\n', out_);
  pending_.clear();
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
  std::fputs(lines.c_str(), out_);
}

void EsisWriter::startElement(int element, const AttributeSpecList* attributes) {
  flush();
  ParserRules& rules = sgml_parser().rules();
  const ElementRecord* record = rules.element(element);
  for (int i = 0; record && i < record->attributeCount; ++i) {
    int index = record->firstAttribute + i;
    const AttributeDefinition* d = rules.attribute(index);
    if (!d) continue;
    const AttributeSpec* spec = attributes ? attributes->find(index) : nullptr;
    const char* name = rules.attributeNameAt(index);
    std::string line = std::string("A") + (name ? name : "");
    if (!spec || !spec->hasValue || (spec->notSpecified && d->defaultKind == default_kind::kImplied)) {
      line += " IMPLIED";
    } else {
      if (d->declaredValue == declared_value::kNotation) defineNotation(spec->value);
      line += " ";
      line += typeOf(d->declaredValue);
      line += " ";
      escape(line, spec->value.data(), spec->value.size());
    }
    line += '\n';
    std::fputs(line.c_str(), out_);
  }
  writeLine('(', element);
}

void EsisWriter::endElement(int element) {
  flush();
  writeLine(')', element);
}

void EsisWriter::processingInstruction(const char* text) {
  flush();
  std::string line = "?";
  escape(line, text, std::strlen(text));
  line += '\n';
  std::fputs(line.c_str(), out_);
}

void EsisWriter::conforming() {
  flush();
  std::fputs("C\n", out_);
}
