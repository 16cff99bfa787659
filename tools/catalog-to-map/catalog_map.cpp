/*
 * Converts catalogs into the text of an identifier map. Each file is split into tokens, and a loop
 * over them writes map lines for PUBLIC and SYSTEM entries, follows CATALOG entries into other
 * files at the point where they stand, and steps over the arguments of the other keywords it
 * knows. One set of visited paths serves the whole run, so a path named twice contributes once.
 */
#include "tools/catalog-to-map/catalog_map.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The seen set compares paths as text, so a catalog that reaches itself under ever longer
// spellings, such as ./x/../c, is stopped only by this limit.
constexpr int kMaxDepth = 32;

// The catalog's tokens: quoted literals, bare words; comments dropped.
std::vector<std::string> tokenize(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      std::size_t end = text.find("--", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      std::size_t end = text.find(c, i + 1);
      // An unclosed literal takes the rest of the text; i then passes the end and the loop stops.
      if (end == std::string::npos) end = text.size();
      tokens.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '"' &&
             text[i] != '\'')
        ++i;
      tokens.push_back(text.substr(start, i - start));
    }
  }
  return tokens;
}

std::string normalizeSpace(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // Leading space is dropped here, and trailing space is never written because a space waits
      // for the next character: "  a  b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An anchored pattern matching `text` exactly, as a quoted map column.
std::string literalPattern(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string(".[]()*+?^$\\|{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  pattern += '$';
  // A literal token cannot contain its own delimiter and a bare word has no quotes, so one of the
  // two kinds is free. For a.b the result is "^a\.b$", quotes included.
  char quote = pattern.find('"') == std::string::npos ? '"' : '\'';
  return quote + pattern + quote;
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // For "/cat" this gives an empty folder, which resolve turns back into "/name".
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string resolve(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return folder + "/" + name;
}

std::string quoteFile(const std::string& file) {
  char quote = file.find('"') == std::string::npos ? '"' : '\'';
  return quote + file + quote;
}

void convert(const std::string& path, int depth, std::set<std::string>& seen, std::ostream& out) {
  // The path is entered before the file is read, so catalogs that name each other do not recurse
  // endlessly.
  if (depth > kMaxDepth || !seen.insert(path).second) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "catalog-to-map: cannot read \"%s\"\n", path.c_str());
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::vector<std::string> tokens = tokenize(buffer.str());
  std::string folder = folderOf(path);
  // Local to this call: a nested catalog starts with it off and cannot change it for the one that
  // named it.
  bool override = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& keyword = tokens[i];
    // Arguments missing at the end of the file read as empty strings.
    auto arg = [&](std::size_t k) { return i + k < tokens.size() ? tokens[i + k] : std::string(); };
    if (keyword == "PUBLIC") {
      std::string pattern = literalPattern(normalizeSpace(arg(1)));
      std::string file = quoteFile(resolve(folder, arg(2)));
      out << pattern << " ~ " << file << "\n";
      if (override) out << pattern << " \".*\" " << file << "\n";
      i += 2;
    } else if (keyword == "OVERRIDE") {
      override = upperCase(arg(1)) == "YES";
      i += 1;
    } else if (keyword == "SYSTEM") {
      out << "~ " << literalPattern(arg(1)) << " " << quoteFile(resolve(folder, arg(2))) << "\n";
      i += 2;
    } else if (keyword == "CATALOG") {
      convert(resolve(folder, arg(1)), depth + 1, seen, out);
      i += 1;
    } else if (keyword == "DTDDECL" || keyword == "ENTITY" || keyword == "DOCTYPE" || keyword == "LINKTYPE" ||
               keyword == "NOTATION" || keyword == "DELEGATE") {
      // Skipping the arguments keeps one spelled like a keyword from being taken for an entry,
      // since tokens no longer show whether they were quoted.
      i += 2;
    } else if (keyword == "SGMLDECL" || keyword == "BASE" || keyword == "DOCUMENT") {
      i += 1;
    }
  }
}

}  // namespace

std::string map_from_catalogs(const std::vector<std::string>& catalogs) {
  std::set<std::string> seen;
  std::ostringstream out;
  for (const std::string& catalog : catalogs) convert(catalog, 0, seen, out);
  return out.str();
}
