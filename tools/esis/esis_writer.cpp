#include "tools/esis/esis_writer.h"

#include <bit>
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

// A #CURRENT or NOTATION attribute writes lines that vary from tag to tag:
// they are not kept.
bool varies(const AttributeDefinition& d) {
  return d.defaultKind == default_kind::kCurrent || d.declaredValue == declared_value::kNotation;
}

static_assert(std::endian::native == std::endian::little, "words are read lowest byte first");
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

// The first `length` (four to seven) characters from `text` as one word,
// the first in the lowest byte; the bytes above are zero.
std::uint64_t loadShort(const char* text, std::size_t length) {
  std::uint32_t low, high;  // two overlapping halves
  std::memcpy(&low, text, 4);
  std::memcpy(&high, text + length - 4, 4);
  return low | std::uint64_t{high} << 8 * (length - 4);
}

bool needsEscape(unsigned char c) { return c < 32 || c == '\\'; }

// The high bit of each byte of `word` that needs an escape (a control
// character or a backslash).  Above a marked byte, a byte may be marked
// wrongly: only the lowest mark is exact.
std::uint64_t escapesIn(std::uint64_t word) {
  std::uint64_t control = (word - kOnes * 32) & ~word;  // below 32
  std::uint64_t backslashes = word ^ (kOnes * '\\');
  std::uint64_t backslash = (backslashes - kOnes) & ~backslashes;
  return (control | backslash) & kHighs;
}

// Writes the escape of `c`, one that needsEscape, at `out`; answers its end:
// "\\" for a backslash, "\n" for a record end, three octal digits for
// every other control character (a tab or a line feed included).
char* escapeCharTo(char* out, unsigned char c) {
  out[0] = '\\';
  if (c == '\\') {
    out[1] = '\\';
    return out + 2;
  }
  if (c == '\r') {
    out[1] = 'n';
    return out + 2;
  }
  out[1] = static_cast<char>('0' + (c >> 6));
  out[2] = static_cast<char>('0' + (c >> 3 & 7));
  out[3] = static_cast<char>('0' + (c & 7));
  return out + 4;
}
}  // namespace

inline char* EsisWriter::escapeTo(char* out, const char* text, std::size_t length) {
  const char* end = text + length;
  for (;;) {
    std::size_t left = static_cast<std::size_t>(end - text);
    std::uint64_t word, escapes;
    if (left >= 8) {
      std::memcpy(&word, text, 8);
      std::memcpy(out, &word, 8);  // kept as far as no escape is needed
      escapes = escapesIn(word);
      if (escapes == 0) {
        out += 8;
        text += 8;
        continue;
      }
    } else if (left >= 4) {
      word = loadShort(text, left);
      std::memcpy(out, &word, 8);
      escapes = escapesIn(word) & kHighs >> 8 * (8 - left);  // the zeros above are no characters
      if (escapes == 0) return out + left;
    } else {  // a few characters, one by one
      for (; text != end; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        if (needsEscape(c))
          out = escapeCharTo(out, c);
        else
          *out++ = static_cast<char>(c);
      }
      return out;
    }
    std::size_t plain = static_cast<std::size_t>(std::countr_zero(escapes)) / 8;
    out = escapeCharTo(out + plain, static_cast<unsigned char>(text[plain]));
    text += plain + 1;
  }
}

void EsisWriter::escape(const char* text, std::size_t length) {
  while (length > 0) {
    std::size_t piece = length < kPiece ? length : kPiece;
    next_ = escapeTo(reserve(piece * kMaxEscape), text, piece);
    text += piece;
    length -= piece;
  }
}

void EsisWriter::putLong(const char* text, std::size_t length) {
  drain();
  std::fwrite(text, 1, length, out_);
  ++drains_;
}

void EsisWriter::drain() {
  if (next_ != block_.data()) std::fwrite(block_.data(), 1, static_cast<std::size_t>(next_ - block_.data()), out_);
  next_ = block_.data();
  ++drains_;
}

void EsisWriter::writeLine(char kind, int element) {
  const char* name = sgml_parser().rules().elementName(element);
  put(kind);
  if (name) put(name, std::strlen(name));
  put('\n');
}

void EsisWriter::writeAppinfo() {
  lead_ = Lead::kNothing;
  const std::string* text = sgml_parser().appinfo();
  if (!text) return;
  put('#');
  escape(text->data(), text->size());
  put('\n');
}

void EsisWriter::flush() {
  lead();
  drain();
}

void EsisWriter::data(const char* text, int length) {
  if (length <= 0) return;
  std::size_t size = static_cast<std::size_t>(length);
  if (size > kPiece || lead_ == Lead::kAppinfo) return dataInPieces(text, size);
  char* out = reserve(size * kMaxEscape + 1);
  if (lead_ != Lead::kDataLine) *out++ = '-';
  next_ = escapeTo(out, text, size);
  lead_ = Lead::kDataLine;
}

void EsisWriter::dataInPieces(const char* text, std::size_t size) {
  if (lead_ == Lead::kAppinfo) writeAppinfo();
  while (size > 0) {
    std::size_t piece = size < kPiece ? size : kPiece;
    data(text, static_cast<int>(piece));
    text += piece;
    size -= piece;
  }
}

void EsisWriter::sdata(const char* text, int length) {
  if (lead_ != Lead::kDataLine) {
    lead();
    put('-');
    lead_ = Lead::kDataLine;
  }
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

EsisWriter::Line EsisWriter::keep(std::string_view text) {
  Line line{static_cast<std::uint32_t>(keptText_.size() - kSlack), static_cast<std::uint32_t>(text.size())};
  keptText_.resize(line.offset);
  keptText_ += text;
  keptText_.append(kSlack, '\0');
  return line;
}

EsisWriter::Label& EsisWriter::makeLabel(int index) {
  std::size_t at = static_cast<std::size_t>(index);
  if (at >= labels_.size()) labels_.resize(at + 1);
  Label& label = labels_[at];
  ParserRules& rules = sgml_parser().rules();
  const char* name = rules.attributeNameAt(index);
  std::string start = std::string("A") + (name ? name : "");
  const AttributeDefinition* d = rules.attribute(index);
  label.given = keep(start + " " + typeOf(d ? d->declaredValue : declared_value::kCdata) + " ");
  label.implied = keep(start + " IMPLIED\n");
  label.variable = !d || varies(*d);
  return label;
}

bool EsisWriter::noneGiven(const AttributeSpecList& attributes) {
  for (const AttributeSpec& spec : attributes.entries)
    if (!spec.notSpecified) return false;
  return true;
}

EsisWriter::ElementLines& EsisWriter::elementLines(int element) {
  std::size_t at = static_cast<std::size_t>(element);
  if (at >= elementLines_.size()) {
    elementLines_.resize(at + 1);
    elementStates_.resize(at + 1);
  }
  ElementLines& lines = elementLines_[at];
  ElementState& state = elementStates_[at];
  if (lines.open.length != 0) return lines;
  ParserRules& rules = sgml_parser().rules();
  const char* name = rules.elementName(element);
  lines.open = keep(std::string("(") + (name ? name : "") + "\n");
  std::string end = std::string(")") + (name ? name : "") + "\n";
  if (end.size() <= kBlock) lines.end = keep(end);
  state.cacheable = true;
  const ElementRecord* record = rules.element(element);
  for (int i = 0; record && i < record->attributeCount; ++i) {
    const AttributeDefinition* d = rules.attribute(record->firstAttribute + i);
    if (d && varies(*d)) state.cacheable = false;
  }
  return lines;
}

void EsisWriter::startElementSlow(int element, const AttributeSpecList* attributes) {
  if (element < 0) {
    writeAttributes(element, attributes);
    writeLine('(', element);
    return;
  }
  ElementLines& lines = elementLines(element);
  if (!elementStates_[static_cast<std::size_t>(element)].cacheable) {
    writeAttributes(element, attributes);
    put(lines.open);
    return;
  }
  if (!unspecified(attributes)) return writeGiven(element, *attributes);
  const char* mark = next_;
  std::size_t drains = drains_;
  writeAttributes(element, attributes);
  put(lines.open);
  lines.start[attributes ? 1 : 0] = keepSince(mark, drains);
}

namespace {
// Sets `given` to the attributes the list gives, a bit each by their place
// among the element's; false unless the list is in definition order and
// gives only some of the first 64, each with a value.
bool givenBits(const ElementRecord& record, const AttributeSpecList& attributes, std::uint64_t& given) {
  std::size_t count = static_cast<std::size_t>(record.attributeCount < 0 ? 0 : record.attributeCount);
  if (attributes.entries.size() < count) return false;
  given = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const AttributeSpec& entry = attributes.entries[i];
    if (entry.attribute != record.firstAttribute + static_cast<int>(i)) return false;
    if (entry.notSpecified) continue;
    if (i >= 64 || !entry.hasValue) return false;
    given |= std::uint64_t{1} << i;
  }
  return given != 0;
}

// The entry of attribute definition `index`, the element's `i`-th.
const AttributeSpec* specOf(const AttributeSpecList* attributes, int i, int index) {
  if (!attributes) return nullptr;
  // Entries come in definition order: the i-th is most often the one.
  const AttributeSpec* entry = attributes->entries.data() + i;
  if (entry < attributes->entries.data() + attributes->entries.size() && entry->attribute == index) return entry;
  return attributes->find(index);
}
}  // namespace

void EsisWriter::writeGiven(int element, const AttributeSpecList& attributes) {
  std::size_t at = static_cast<std::size_t>(element);
  const ElementRecord* record = sgml_parser().rules().element(element);
  std::uint64_t given = 0;
  if (!record || !givenBits(*record, attributes, given)) {
    writeAttributes(element, &attributes);
    put(elementLines_[at].open);
    return;
  }
  std::vector<GivenPattern>& patterns = elementStates_[at].patterns;
  for (const GivenPattern& pattern : patterns) {
    if (pattern.given != given) continue;
    std::size_t part = 0;
    for (std::uint64_t rest = given; rest != 0; rest &= rest - 1) {
      putShort(pattern.parts[part++]);
      const std::string& value = attributes.entries[static_cast<std::size_t>(std::countr_zero(rest))].value;
      escape(value.data(), value.size());
    }
    putShort(pattern.parts[part]);
    return;
  }
  // The first such tag: its lines are written in full, then cut at its values.
  const char* mark = next_;
  std::size_t drains = drains_;
  std::vector<const char*> edges{mark};
  writeAttributes(element, &attributes, &edges);
  put(elementLines_[at].open);
  edges.push_back(next_);
  if (drains_ != drains || patterns.size() == kPatternsPerElement) return;
  GivenPattern pattern{given, {}};
  for (std::size_t i = 0; i < edges.size(); i += 2)
    pattern.parts.push_back(keep(std::string_view(edges[i], static_cast<std::size_t>(edges[i + 1] - edges[i]))));
  patterns.push_back(std::move(pattern));
}

void EsisWriter::writeAttributes(int element, const AttributeSpecList* attributes,
                                 std::vector<const char*>* valueEdges) {
  ParserRules& rules = sgml_parser().rules();
  const ElementRecord* record = rules.element(element);
  if (!record) return;
  for (int i = 0; i < record->attributeCount; ++i) {
    int index = record->firstAttribute + i;
    const AttributeDefinition* d = rules.attribute(index);
    if (!d) continue;
    const AttributeSpec* spec = specOf(attributes, i, index);
    Label& label = attributeLabel(index);
    if (!spec || !spec->notSpecified || label.variable) {
      writeAttribute(*d, label, spec, valueEdges);
    } else if (label.unspecified.length != 0) {
      put(label.unspecified);
    } else {
      const char* mark = next_;
      std::size_t drains = drains_;
      writeAttribute(*d, label, spec, nullptr);
      label.unspecified = keepSince(mark, drains);
    }
  }
}

// A given value's escaped text starts and ends at the `valueEdges` added.
void EsisWriter::writeAttribute(const AttributeDefinition& d, Label& label, const AttributeSpec* spec,
                                std::vector<const char*>* valueEdges) {
  // An attribute the tag did not give and whose default is no value.
  bool implied = !spec || !spec->hasValue ||
                 (spec->notSpecified &&
                  (d.defaultKind == default_kind::kImplied || d.defaultKind == default_kind::kConref));
  if (implied) return put(label.implied);
  // A notation's own records come before the attribute that names it.
  if (d.declaredValue == declared_value::kNotation) defineNotation(spec->value);
  put(label.given);
  if (valueEdges) valueEdges->push_back(next_);
  escape(spec->value.data(), spec->value.size());
  if (valueEdges) valueEdges->push_back(next_);
  put('\n');
}

void EsisWriter::endElementSlow(int element) {
  if (element >= 0) elementLines(element);  // the next end of this element is quicker
  writeLine(')', element);
}

void EsisWriter::processingInstruction(const char* text) {
  lead();
  put('?');
  escape(text, std::strlen(text));
  put('\n');
}

void EsisWriter::conforming() {
  lead();
  put("C\n", 2);
}
