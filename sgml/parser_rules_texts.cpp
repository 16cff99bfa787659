// Element descriptions and attribute help texts read from their files.
//
// Both files hold entries separated by blanks and record ends; a literal
// is delimited by LIT or LITA and taken raw (no references).  A malformed
// entry ends the reading with an error in the descriptions phase.
#include <fstream>
#include <sstream>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr int kDescriptionFileWarning = 5;

// Reads a whole file; false when it cannot be opened (warning 5).
bool readWholeFile(const char* file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    sgml_parser().sgmlWarning(kDescriptionFileWarning,
                              format_message_string("The file %1$s could not be opened.", {file}));
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// A cursor over the text of a description or help file.
class EntryReader {
 public:
  EntryReader(const std::string& text, std::size_t start) : text_(text), pos_(start) {}

  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }

  // A name, folded as NAMECASE GENERAL asks; "" (after an error) when none.
  std::string name() {
    SgmlParser& p = sgml_parser();
    skipBlanks();
    std::string out;
    const CharClasses& classes = p.charClasses();
    if (pos_ >= text_.size() || !classes.isNameStart(byte())) {
      p.sgmlError(sgml_err::kBadElementName, "Expected an element or attribute name.");
      return out;
    }
    while (pos_ < text_.size() && classes.isNameChar(byte())) {
      int c = byte();
      out.push_back(static_cast<char>(p.namecaseGeneral() ? classes.foldCase(c) : c));
      ++pos_;
    }
    return out;
  }

  // The literal's first character and its length; false (after an error)
  // when there is none or it is not closed.
  bool literal(std::size_t& start, std::size_t& length) {
    SgmlParser& p = sgml_parser();
    skipBlanks();
    for (Delim role : {Delim::LIT, Delim::LITA}) {
      const std::string& open = p.delimiter(role);
      if (open.empty() || text_.compare(pos_, open.size(), open) != 0) continue;
      std::size_t close = text_.find(open, pos_ + open.size());
      if (close == std::string::npos) break;
      start = pos_ + open.size();
      length = close - start;
      pos_ = close + open.size();
      return true;
    }
    p.sgmlError(sgml_err::kBadLiteralDelimiter);
    return false;
  }

 private:
  int byte() const { return static_cast<unsigned char>(text_[pos_]); }
  void skipBlanks() {
    while (pos_ < text_.size() && SgmlParser::isSeparatorChar(byte())) ++pos_;
  }

  const std::string& text_;
  std::size_t pos_;
};

// Runs `body` in the descriptions error phase.
template <class Body>
void inDescriptionPhase(Body&& body) {
  SgmlParser& p = sgml_parser();
  ErrorPhase saved = p.errorPhase();
  p.setErrorPhase(ErrorPhase::ElementDescriptions);
  body();
  p.setErrorPhase(saved);
}

}  // namespace

// The block is one NUL and the file's bytes; a description is the raw text
// of its literal in place, its closing delimiter overwritten with NUL.
void ParserRules::readDescriptions(const char* file) {
  descriptions.assign(1, '\0');
  for (ElementRecord& r : elements) r.description = 0;
  std::string text;
  if (!file || !readWholeFile(file, text)) return;
  descriptions += text;
  std::string block = descriptions;
  EntryReader reader(block, 1);
  inDescriptionPhase([&] {
    while (!reader.atEnd()) {
      std::string name = reader.name();
      std::size_t start = 0, length = 0;
      if (name.empty() || !reader.literal(start, length)) return;
      int index = defaultElementIndex(name.c_str(), false);
      if (index < 0 || index >= elementCount()) continue;
      elements[static_cast<std::size_t>(index)].description = static_cast<std::int32_t>(start);
      descriptions[start + length] = '\0';
    }
  });
}

void ParserRules::readAttributeHelp(const char* file) {
  hasHelpStrings = false;
  helpStrings = StringSpace();
  helpIds.clear();
  std::string text;
  if (!file || !readWholeFile(file, text)) return;
  hasHelpStrings = true;
  helpIds.assign(attributes.size(), 0);
  EntryReader reader(text, 0);
  inDescriptionPhase([&] {
    while (!reader.atEnd()) {
      std::string element = reader.name();
      if (element.empty()) return;
      std::string attribute = reader.name();
      std::size_t start = 0, length = 0;
      if (attribute.empty() || !reader.literal(start, length)) return;
      int e = defaultElementIndex(element.c_str(), true);
      int a = e >= 0 ? attributeIndexForElement(e, attribute.c_str()) : -1;
      if (a < 0 || a >= static_cast<int>(helpIds.size())) continue;
      helpIds[static_cast<std::size_t>(a)] = static_cast<std::int32_t>(helpStrings.add(text.substr(start, length)));
    }
  });
}

const char* ParserRules::attributeHelpAt(int definition) const {
  if (!hasHelpStrings || definition < 0 || definition >= static_cast<int>(helpIds.size())) return "";
  return helpStrings.at(static_cast<std::uint32_t>(helpIds[static_cast<std::size_t>(definition)]));
}
