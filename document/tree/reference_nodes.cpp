/*
 * Turns entity and character references into the single character they show, and stores them. An
 * entity reference holds just an id and asks the installed lookup for its text at each call, so
 * its length and character follow the current declaration. A character reference holds a code and
 * perhaps a name, and naming it derives the code. Both kinds pass their number through
 * shown_character. Each read must take the fields in the order write put them, after the DocNode
 * part.
 */
#include "document/tree/reference_nodes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "document/tree/node_stream_checks.h"
#include "libnvlocal/cp1252.h"
#include "libnvlocal/object_stream.h"

// The lookup is installed by assigning through the returned reference; until then entities have no
// replacement text.
EntityTextLookup& entity_text_lookup() {
  static EntityTextLookup lookup = nullptr;
  return lookup;
}

int shown_character(uint32_t code) {
  if (code < 32 || code == 127) return -1;
  // Numbers up to 255 are taken as code page bytes already and not converted: 150 stays 150, and
  // the Unicode number 8211 is converted to that same 150.
  if (code < 256) return static_cast<int>(code);
  return unicode_to_cp1252(code);
}

namespace {
// "&#N;" or "&#N": the one form in which a replacement text keeps a
// reference to a character outside the parser's single bytes.
int referenced_number(const char* text) {
  if (text[0] != '&' || text[1] != '#') return -1;
  const char* end = text + 2;
  while (*end >= '0' && *end <= '9') ++end;
  // Allows at most seven digits after "&#", so the number fits an int. For "&#8211;" the digits
  // end at offset 6 and the result is 8211.
  if (end == text + 2 || end - text > 9) return -1;
  if (*end == ';') ++end;
  if (*end) return -1;
  return static_cast<int>(std::strtol(text + 2, nullptr, 10));
}
}  // namespace

int EntityRefNode::character() const {
  const char* text = replacementText();
  if (!text || !text[0]) return -1;
  // The cast keeps a byte such as 0xE9 at 233; as a negative char it would become a huge code.
  if (!text[1]) return shown_character(static_cast<unsigned char>(text[0]));
  int number = referenced_number(text);
  return number < 0 ? -1 : shown_character(static_cast<uint32_t>(number));
}

const char* EntityRefNode::replacementText() const {
  EntityTextLookup lookup = entity_text_lookup();
  return lookup ? lookup(root(), entity_id_) : nullptr;
}

uint32_t EntityRefNode::length() const {
  const char* text = replacementText();
  return text ? static_cast<uint32_t>(std::strlen(text)) : 0;
}

ObjectStream& EntityRefNode::write(ObjectStream& stream) {
  DocNode::write(stream);
  return stream.put(entity_id_);
}

ObjectStream& EntityRefNode::read(ObjectStream& stream) {
  DocNode::read(stream);
  entity_id_ = read_u16(stream);
  return stream;
}

uint32_t EntityRefNode::streamSize(ObjectStream& stream) { return DocNode::streamSize(stream) + 2; }

CharRefNode::CharRefNode(const CharRefNode& other)
    : ReferenceNode(other), code_(other.code_), named_(other.named_) {
  // Copies the string itself, so the two nodes do not share a name.
  if (other.name_) name_ = std::make_unique<std::string>(*other.name_);
}

CharRefNode* CharRefNode::fromName(const char* name) {
  auto* node = new CharRefNode;
  node->setName(name);
  return node;
}

namespace {
struct FunctionChar {
  const char* name;
  uint32_t code;
};
constexpr FunctionChar kFunctionChars[] = {{"RS", 10}, {"RE", 13}, {"SPACE", 32}, {"TAB", 9}};

// Table names match by exact case; anything else is read as decimal. "RE" gives 13 and "65" gives
// 65, while a name without leading digits or a value over 32 bits gives 0.
uint32_t code_of(const char* name) {
  for (const FunctionChar& f : kFunctionChars)
    if (std::strcmp(name, f.name) == 0) return f.code;
  unsigned long value = std::strtoul(name, nullptr, 10);
  return value > 0xffffffffUL ? 0 : static_cast<uint32_t>(value);
}
}  // namespace

void CharRefNode::setName(const char* name) {
  if (!name) name = "";
  name_ = std::make_unique<std::string>(name);
  named_ = true;
  code_ = code_of(name);
}

int CharRefNode::character() const {
  // Without this test SPACE would show as character 32. A name that starts with a digit goes on to
  // its code.
  if (named_ && name_ && !name_->empty() && !std::isdigit(static_cast<unsigned char>((*name_)[0]))) return -1;
  return shown_character(code_);
}

std::string CharRefNode::displayText() const {
  std::string text(1, '#');  // appended: GCC 12 -O3 warns falsely on "#" + string
  text += named_ && name_ ? *name_ : std::to_string(code_);
  return text;
}

ObjectStream& CharRefNode::write(ObjectStream& stream) {
  DocNode::write(stream);
  stream.put(code_);
  // The flag is stored as set only when a name exists, so the reader does not look for one that
  // was not written.
  bool named = named_ && name_;
  stream.put(static_cast<uint8_t>(named));
  if (!named) return stream;
  stream.put(static_cast<uint32_t>(name_->size() + 1));
  stream.putArray(name_->c_str(), static_cast<uint32_t>(name_->size() + 1));
  return stream;
}

ObjectStream& CharRefNode::read(ObjectStream& stream) {
  DocNode::read(stream);
  code_ = read_u32(stream);
  named_ = read_u8(stream) != 0;
  name_.reset();
  if (!named_) return stream;
  uint32_t n = read_stored_length(stream, 1);
  std::string bytes(n, '\0');
  stream.getArray(bytes.data(), n);
  // The stored length counts the NUL, which must end the name.
  if (n == 0 || bytes.back() != '\0' || bytes.find('\0') != n - 1) {
    // Keeps the flag in step with the name, which was reset above.
    named_ = false;
    raise_damaged_node_stream(stream);
    return stream;
  }
  bytes.pop_back();
  name_ = std::make_unique<std::string>(std::move(bytes));
  return stream;
}

uint32_t CharRefNode::streamSize(ObjectStream& stream) {
  uint32_t size = DocNode::streamSize(stream) + 4 + 1;
  // Matches write: the name "RE" adds 4 bytes of length and 3 of text with its NUL.
  if (named_ && name_) size += 4 + static_cast<uint32_t>(name_->size() + 1);
  return size;
}
