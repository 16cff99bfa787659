/*
 * Collects the element declarations of a DTD with a small scanner of its own, then hands them to
 * the parser's model compiler. The scanner walks the text once from start to end, following
 * parameter entity references into other files and skipping ignored sections. Entities are stored
 * as their declarations are met, so a reference sees just those defined before it. Each usable
 * ELEMENT declaration becomes one model with its references already expanded. The compiling half
 * then declares the names, sets minimisation and content, and feeds each group to the compiler as
 * a separate input.
 */
#include "tests/sgml/dtd_model_reader.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Ends the recursion of entities that refer to themselves. Files, included text and expansion all
// count against it; beyond it, files and includes are skipped and text is returned unexpanded.
constexpr int kMaxDepth = 40;

// An empty file marks an internal entity, whose replacement is text.
struct ParameterEntity {
  std::string text;
  std::string file;  // external: the file to read
};

class Reader {
 public:
  std::vector<DtdElementModel> models;

  void processFile(const std::string& path, int depth) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is passed over silently and adds no models.
    if (!in || depth > kMaxDepth) return;
    std::stringstream text;
    text << in.rdbuf();
    std::size_t slash = path.rfind('/');
    // Keeps the trailing slash so that a relative name can simply be appended; a path without a
    // slash gives "", the current directory.
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    process(text.str(), folder, depth);
  }

 private:
  std::map<std::string, ParameterEntity> entities_;

  // The cast is needed because isalnum is undefined for negative char values.
  static bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

  // A prefix running past the end of the text just fails to match, but pos itself must not exceed
  // the size, or compare throws.
  static bool startsWith(const std::string& text, std::size_t pos, const char* prefix) {
    return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
  }

  void process(const std::string& text, const std::string& folder, int depth) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      // The order of these tests matters: "<!--" and "<![" also begin with "<!", so they must be
      // tried before the general declaration.
      if (startsWith(text, pos, "<!--")) {
        std::size_t end = text.find("-->", pos + 4);
        pos = end == std::string::npos ? text.size() : end + 3;
      } else if (startsWith(text, pos, "<![")) {
        pos = markedSection(text, pos + 3, folder, depth);
      } else if (startsWith(text, pos, "]]>")) {
        // The end of a section whose content was let through by markedSection; its start was
        // consumed there, so just the closing marks are left to skip.
        pos += 3;
      } else if (startsWith(text, pos, "<!")) {
        pos = declaration(text, pos + 2, folder, depth);
      } else if (text[pos] == '%' && pos + 1 < text.size() && nameChar(text[pos + 1])) {
        std::size_t end = pos + 1;
        while (end < text.size() && nameChar(text[end])) ++end;
        std::string name = text.substr(pos + 1, end - pos - 1);
        // The semicolon is optional, as in SGML, where a space or other non-name character also
        // ends a reference.
        pos = end < text.size() && text[end] == ';' ? end + 1 : end;
        include(name, folder, depth);
      } else {
        ++pos;
      }
    }
  }

  void include(const std::string& name, const std::string& folder, int depth) {
    auto found = entities_.find(name);
    if (found == entities_.end() || depth > kMaxDepth) return;
    ParameterEntity entity = found->second;
    // An external entity is read as a file, relative to the folder of the text holding the
    // reference unless its path is absolute. An internal one is scanned as declarations in place.
    if (!entity.file.empty())
      processFile(entity.file[0] == '/' ? entity.file : folder + entity.file, depth + 1);
    else
      process(entity.text, folder, depth + 1);
  }

  // After "<![": the status keywords up to "[", then the content.
  std::size_t markedSection(const std::string& text, std::size_t pos, const std::string& folder, int depth) {
    std::size_t open = text.find('[', pos);
    if (open == std::string::npos) return text.size();
    // The status is often a parameter entity, so it is expanded before the keyword is looked for.
    std::string status = expand(text.substr(pos, open - pos), depth);
    // Returns just past "[", so that process goes on to scan the content as ordinary declarations.
    if (status.find("IGNORE") == std::string::npos) return open + 1;
    (void)folder;
    // Nested sections are counted so that an inner end does not close the outer one. In
    // "<![IGNORE[ a <![INCLUDE[ b ]]> c ]]>" the level goes 1, 2, 1, 0, and scanning resumes after
    // the last "]]>".
    int level = 1;
    for (std::size_t at = open + 1; at < text.size(); ++at) {
      if (startsWith(text, at, "<![")) ++level;
      if (startsWith(text, at, "]]>") && --level == 0) return at + 3;
    }
    return text.size();
  }

  // The declaration body up to its ">", without comments.
  static std::size_t body(const std::string& text, std::size_t pos, std::string& out) {
    // Inside quotes, ">" and "--" are plain text and neither end the declaration nor start a
    // comment.
    char quote = 0;
    for (; pos < text.size(); ++pos) {
      char c = text[pos];
      if (quote) {
        if (c == quote) quote = 0;
        out.push_back(c);
      } else if (c == '"' || c == '\'') {
        quote = c;
        out.push_back(c);
      } else if (startsWith(text, pos, "--")) {
        std::size_t end = text.find("--", pos + 2);
        if (end == std::string::npos) return text.size();
        // Stops on the comment's last dash, which the loop's increment then passes. The space put
        // in its place keeps the words on either side apart.
        pos = end + 1;
        out.push_back(' ');
      } else if (c == '>') {
        return pos + 1;
      } else {
        out.push_back(c);
      }
    }
    return pos;
  }

  std::string expand(const std::string& text, int depth) {
    if (depth > kMaxDepth) return text;
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
      // A "%" not followed by a name character is kept, which preserves the lone "%" of a
      // parameter entity declaration.
      if (text[pos] != '%' || pos + 1 >= text.size() || !nameChar(text[pos + 1])) {
        out.push_back(text[pos++]);
        continue;
      }
      std::size_t end = pos + 1;
      while (end < text.size() && nameChar(text[end])) ++end;
      auto found = entities_.find(text.substr(pos + 1, end - pos - 1));
      // Replacement text is expanded in turn: with x as "a|%y;" and y as "b", "(%x;)" becomes
      // "(a|b)". References to unknown or external entities vanish.
      if (found != entities_.end() && found->second.file.empty()) out += expand(found->second.text, depth + 1);
      pos = end < text.size() && text[end] == ';' ? end + 1 : end;
    }
    return out;
  }

  static std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
      char c = text[pos];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos;
      } else if (c == '"' || c == '\'') {
        std::size_t end = text.find(c, pos + 1);
        if (end == std::string::npos) end = text.size();
        // The quotes stay on the word, so that entity can tell the keyword PUBLIC from a literal
        // with the same text.
        out.push_back(text.substr(pos, end - pos + 1));
        pos = end + 1;
      } else {
        std::size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"' &&
               text[end] != '\'')
          ++end;
        out.push_back(text.substr(pos, end - pos));
        pos = end;
      }
    }
    return out;
  }

  static std::string unquote(const std::string& word) {
    return word.size() >= 2 && (word[0] == '"' || word[0] == '\'') ? word.substr(1, word.size() - 2) : word;
  }

  std::size_t declaration(const std::string& text, std::size_t pos, const std::string& folder, int depth) {
    std::string raw;
    std::size_t next = body(text, pos, raw);
    // Expansion comes before the kind is tested, so an entity's text is stored already expanded
    // with the definitions known at this point. The position returned still refers to the
    // unexpanded text.
    std::string expanded = expand(raw, depth);
    if (startsWith(expanded, 0, "ENTITY")) entity(expanded.substr(6));
    if (startsWith(expanded, 0, "ELEMENT")) element(expanded.substr(7));
    (void)folder;
    return next;
  }

  void entity(const std::string& rest) {
    std::vector<std::string> w = words(rest);
    // General entities lack the separate "%" and are ignored.
    if (w.size() < 3 || w[0] != "%") return;
    const std::string& name = w[1];
    // The first definition wins, so a declaration read earlier overrides a later default.
    if (entities_.count(name)) return;
    ParameterEntity e;
    if (w[2] == "PUBLIC" || w[2] == "SYSTEM") {
      // PUBLIC has a public identifier before the system one, which puts the file name at word 4
      // instead of 3. A declaration without a system identifier is dropped.
      std::size_t system = w[2] == "PUBLIC" ? 4 : 3;
      if (w.size() <= system) return;
      e.file = unquote(w[system]);
    } else {
      e.text = unquote(w[2]);
    }
    entities_[name] = e;
  }

  // A balanced group "(...)" at `pos` with its occurrence indicator.
  static std::string group(const std::string& text, std::size_t& pos) {
    // Expects pos at "(" and leaves it after the group. For "((a|b)+,c)*" the inner ")" brings the
    // level to 1 and the last one to 0, and then the "*" is taken too.
    std::size_t start = pos;
    int level = 0;
    for (; pos < text.size(); ++pos) {
      if (text[pos] == '(') ++level;
      if (text[pos] == ')' && --level == 0) break;
    }
    if (pos < text.size()) ++pos;
    if (pos < text.size() && (text[pos] == '?' || text[pos] == '*' || text[pos] == '+')) ++pos;
    return text.substr(start, pos - start);
  }

  static void skipBlanks(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  }

  void element(const std::string& rest) {
    DtdElementModel m;
    std::size_t pos = 0;
    skipBlanks(rest, pos);
    if (pos < rest.size() && rest[pos] == '(') {
      std::string names = group(rest, pos);
      std::string name;
      // The closing parenthesis is part of the group and so ends the last name: "(a|b)" gives a at
      // "|" and b at ")".
      for (char c : names) {
        if (nameChar(c)) {
          name.push_back(c);
        } else if (!name.empty()) {
          m.names.push_back(name);
          name.clear();
        }
      }
    } else {
      std::size_t end = pos;
      while (end < rest.size() && nameChar(rest[end])) ++end;
      m.names.push_back(rest.substr(pos, end - pos));
      pos = end;
    }
    // A mark counts only when a blank follows, so "-(" is left for the exclusions below.
    // Declarations without marks leave the string empty.
    for (int i = 0; i < 2; ++i) {
      skipBlanks(rest, pos);
      if (pos + 1 < rest.size() && (rest[pos] == '-' || rest[pos] == 'O' || rest[pos] == 'o') &&
          std::isspace(static_cast<unsigned char>(rest[pos + 1])))
        m.minimisation.push_back(rest[pos] == '-' ? '-' : 'O');
      else
        break;
      ++pos;
    }
    skipBlanks(rest, pos);
    if (pos < rest.size() && rest[pos] == '(') {
      m.content = group(rest, pos);
    } else {
      std::size_t end = pos;
      while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end]))) ++end;
      m.content = rest.substr(pos, end - pos);
      pos = end;
    }
    for (;;) {
      skipBlanks(rest, pos);
      if (pos + 1 >= rest.size() || (rest[pos] != '-' && rest[pos] != '+') || rest[pos + 1] != '(') break;
      bool exclusion = rest[pos] == '-';
      ++pos;
      std::string names = group(rest, pos);
      (exclusion ? m.exclusions : m.inclusions) = names;
    }
    // compileDtdModels looks at the first character of the content, so a model without any is not
    // passed on.
    if (!m.names.empty() && !m.content.empty()) models.push_back(std::move(m));
  }
};

}  // namespace

std::vector<DtdElementModel> readDtdElementModels(const std::string& path) {
  Reader reader;
  reader.processFile(path, 0);
  return std::move(reader.models);
}

#include "sgml/sgml_parser.h"

namespace {

int declaredContent(const std::string& keyword) {
  if (keyword == "CDATA") return declared::kCdata;
  if (keyword == "RCDATA") return declared::kRcdata;
  if (keyword == "EMPTY") return declared::kEmpty;
  // Any keyword not listed above, not just ANY, ends up here.
  return declared::kAny;
}

// Reads `text` with `read` as the parser's whole input.
template <class Read>
void readFrom(SgmlParser& p, const std::string& text, Read read) {
  // Each piece is a complete input of its own, and the stack is freed afterwards so that the next
  // one starts afresh.
  p.startDocumentInput(text.data(), text.size());
  read();
  p.freeInputStack();
}

}  // namespace

// The result counts the model groups that compiled; elements with a keyword such as EMPTY are set
// up but not counted.
int compileDtdModels(const std::vector<DtdElementModel>& models) {
  SgmlParser& p = sgml_parser();
  ParserRules& rules = p.rules();
  ModelCompiler& compiler = p.modelCompiler();
  int compiled = 0;
  for (const DtdElementModel& m : models) {
    std::vector<std::string> names = m.names;
    for (std::string& name : names) SgmlParser::upperCaseString(name);
    // The calls that follow take no element name, so this must come first to say which elements
    // they apply to.
    rules.declareElements(names);
    // The first mark gives bit 1 and the second bit 2: "-O" yields 2, "OO" yields 3, and no marks
    // yield 0.
    rules.setMinimisation((m.minimisation.size() > 0 && m.minimisation[0] == 'O' ? 1 : 0) |
                          (m.minimisation.size() > 1 && m.minimisation[1] == 'O' ? 2 : 0));
    if (m.content[0] == '(') {
      rules.setDeclaredContent(declared::kElement);
      readFrom(p, m.content, [&] { compiled += compiler.parseModelGroup() ? 1 : 0; });
    } else {
      rules.setDeclaredContent(declaredContent(m.content));
    }
    if (!m.exclusions.empty()) readFrom(p, m.exclusions, [&] { compiler.setExclusions(); });
    if (!m.inclusions.empty()) readFrom(p, m.inclusions, [&] { compiler.setInclusions(); });
  }
  return compiled;
}
