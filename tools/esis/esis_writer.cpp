#include "tools/esis/esis_writer.h"

#include <cstdint>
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

namespace {
// The end of the run of characters from `from` that need no escape (not
// control characters, not backslashes), looking at eight at a time.
std::size_t plainRunEnd(const char* text, std::size_t from, std::size_t length) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  std::size_t at = from;
  for (; at + 8 <= length; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, 8);
    std::uint64_t control = (word - ones * 32) & ~word & highs;  // some byte below 32
    std::uint64_t backslashes = word ^ (ones * '\\');
    std::uint64_t backslash = (backslashes - ones) & ~backslashes & highs;  // some byte is a backslash
    if (control | backslash) break;
  }
  while (at < length && static_cast<unsigned char>(text[at]) >= 32 && text[at] != '\\') ++at;
  return at;
}
}  // namespace

void EsisWriter::escape(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t plain = plainRunEnd(text, i, length);
    put(text + i, plain - i);
    if (plain == length) return;
    i = plain;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      put("\\\\", 2);
    } else if (c == '\r') {
      put("\\n", 2);
    } else if (c == '\n') {
      // a line feed the parser kept (lenient parses) is not a record end
    } else if (c < 32 && c != '\t') {
      put("\\#" + std::to_string(c) + ";");
    } else {
      put(static_cast<char>(c));
    }
  }
}

void EsisWriter::put(const char* text, std::size_t length) {
  if (length > kBlock - used_) {
    drain();
    if (length > kBlock) {
      std::fwrite(text, 1, length, out_);
      ++drains_;
      return;
    }
  }
  std::memcpy(block_.data() + used_, text, length);
  used_ += length;
}

void EsisWriter::drain() {
  if (used_ > 0) std::fwrite(block_.data(), 1, used_, out_);
  used_ = 0;
  ++drains_;
}

void EsisWriter::writeLine(char kind, int element) {
  const char* name = sgml_parser().rules().elementName(element);
  put(kind);
  if (name) put(name, std::strlen(name));
  put('\n');
}

// Opens a "-" line unless one is open.
void EsisWriter::openData() {
  if (dataOpen_) return;
  dataOpen_ = true;
  put('-');
}

void EsisWriter::writeAppinfo() {
  appinfoDone_ = true;
  const std::string* text = sgml_parser().appinfo();
  if (!text) return;
  flushData();
  put('#');
  escape(text->data(), text->size());
  put('\n');
}

void EsisWriter::flush() {
  flushData();
  drain();
}

void EsisWriter::data(const char* text, int length) {
  if (length <= 0) return;
  if (dataOpen_) {
    escape(text, static_cast<std::size_t>(length));
    return;
  }
  // Data that escapes to nothing (line feeds alone) opens no line.
  if (used_ == kBlock) drain();
  std::size_t mark = used_;
  openData();
  escape(text, static_cast<std::size_t>(length));
  if (used_ == mark + 1) {
    used_ = mark;
    dataOpen_ = false;
  }
}

void EsisWriter::sdata(const char* text, int length) {
  openData();
  put("\\|", 2);
  if (length > 0) escape(text, static_cast<std::size_t>(length));
  put("\\|", 2);
}

void EsisWriter::defineNotation(const std::string& name) {
  if (!notationsDefined_.insert(name).second) return;
  NotationList& notations = sgml_parser().notations;
  std::uint16_t index = notations.find(name.c_str());
  auto identifier = [&](char kind, const char* text) {
    if (!text || !*text) return;
    put(kind);
    escape(text, std::strlen(text));
    put('\n');
  };
  if (index != NotationList::kNone) {
    identifier('p', notations.publicId(index));
    identifier('s', notations.systemId(index));
  }
  put('N');
  put(name);
  put('\n');
}

const EsisWriter::Label& EsisWriter::makeLabel(int index) {
  std::size_t at = static_cast<std::size_t>(index);
  if (at >= labels_.size()) labels_.resize(at + 1);
  Label& label = labels_[at];
  if (label.name.empty()) {
    const char* name = sgml_parser().rules().attributeNameAt(index);
    label.name = std::string("A") + (name ? name : "");
    label.implied = label.name + " IMPLIED\n";
  }
  return label;
}

bool EsisWriter::unspecified(const AttributeSpecList* attributes) const {
  if (!attributes || attributes->given == 0) return true;
  if (attributes->given > 0) return false;
  for (const AttributeSpec& spec : attributes->entries)
    if (!spec.notSpecified) return false;
  return true;
}

void EsisWriter::startElement(int element, const AttributeSpecList* attributes) {
  flushData();
  if (element < 0 || !unspecified(attributes)) {
    writeStart(element, attributes);
    return;
  }
  std::size_t at = static_cast<std::size_t>(element);
  if (at >= startLines_.size()) startLines_.resize(at + 1);
  StartLines& kept = startLines_[at];
  if (!kept.known) {
    kept.known = true;
    kept.cacheable = true;
    ParserRules& rules = sgml_parser().rules();
    const ElementRecord* record = rules.element(element);
    for (int i = 0; record && i < record->attributeCount; ++i) {
      const AttributeDefinition* d = rules.attribute(record->firstAttribute + i);
      if (d && (d->defaultKind == default_kind::kCurrent || d->declaredValue == declared_value::kNotation))
        kept.cacheable = false;
    }
  }
  if (!kept.cacheable) {
    writeStart(element, attributes);
    return;
  }
  std::string& lines = kept.lines[attributes ? 1 : 0];
  if (!lines.empty()) {
    put(lines);
    return;
  }
  std::size_t mark = used_, drains = drains_;
  writeStart(element, attributes);
  if (drains_ == drains) lines.assign(block_.data() + mark, used_ - mark);
}

// The attribute lines and the start line.
void EsisWriter::writeStart(int element, const AttributeSpecList* attributes) {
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
    // An attribute the tag did not give and whose default is no value.
    bool implied = !spec || !spec->hasValue ||
                   (spec->notSpecified && (d->defaultKind == default_kind::kImplied ||
                                           d->defaultKind == default_kind::kConref));
    // A notation's own records come before the attribute that names it.
    if (!implied && d->declaredValue == declared_value::kNotation) defineNotation(spec->value);
    const Label& label = attributeLabel(index);
    if (implied) {
      put(label.implied);
      continue;
    }
    put(label.name);
    put(' ');
    const char* type = typeOf(d->declaredValue);
    put(type, std::strlen(type));
    put(' ');
    escape(spec->value.data(), spec->value.size());
    put('\n');
  }
  writeLine('(', element);
}

void EsisWriter::endElement(int element) {
  flushData();
  if (element < 0) {
    writeLine(')', element);
    return;
  }
  std::size_t at = static_cast<std::size_t>(element);
  if (at >= endLines_.size()) endLines_.resize(at + 1);
  std::string& line = endLines_[at];
  if (line.empty()) {
    const char* name = sgml_parser().rules().elementName(element);
    line = std::string(")") + (name ? name : "") + "\n";
  }
  put(line);
}

void EsisWriter::processingInstruction(const char* text) {
  flushData();
  put('?');
  escape(text, std::strlen(text));
  put('\n');
}

void EsisWriter::conforming() {
  flushData();
  put("C\n", 2);
}
