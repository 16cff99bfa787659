/*
 * Turns the text of a dropped item into action records, and copies files within given folder
 * trees. parse_ipc_payload runs the parsing: it fills the caller's variable list, adds the macros
 * of a command file, strips the wrapper with ipc_payload, expands the variables and only then
 * splits the text with parse_ipc_records. Because of that order a "&" or ";" in a variable's value
 * acts as syntax, while a percent-escaped one stays data. The variable list carries state from
 * call to call, so setup already done is not repeated.
 */
#include "app/links/ipc_actions.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/url.h"
#include "platform/file_text.h"

namespace {

namespace fs = std::filesystem;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_name_char(char c) { return is_letter(c) || std::strchr("%_.-0123456789", c) != nullptr; }

bool is_variable_char(char c) { return is_letter(c) || std::strchr("%_0123456789", c) != nullptr; }

// NUL needs its own test because strchr also finds the terminator of `also`; without it a NUL
// would pass as a separator.
void skip(std::string_view text, size_t& i, const char* also) {
  while (i < text.size() && (is_blank(text[i]) || std::strchr(also, text[i]) != nullptr) && text[i] != '\0') ++i;
}

// Decodes only after the raw run has ended, so an escaped "%3D" becomes a "=" inside the name
// instead of ending it. The callers take an empty result to mean that no name starts here.
std::string read_name(std::string_view text, size_t& i, bool (*accepts)(char)) {
  size_t start = i;
  while (i < text.size() && accepts(text[i])) ++i;
  return percent_decode(text.substr(start, i - start));
}

// The path with symbolic links, "." and ".." resolved as far as it exists,
// the rest appended lexically.
fs::path resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(to_slashes(path)), ec);
  // A failure here or in the next step yields an empty path, which lies_within refuses.
  if (ec) return {};
  return fs::weakly_canonical(p, ec).lexically_normal();
}

bool lies_within(const fs::path& path, const std::string& root) {
  if (root.empty() || path.empty()) return false;
  fs::path base = resolved(root);
  if (base.empty()) return false;
  // Compares whole components, not characters: with the root /a/site, the path /a/site/x.gif
  // matches to the end of the root, while /a/site2/x.gif differs at "site2" and is refused. The
  // root itself counts as inside.
  auto [b, p] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
  // A root given with a final "/" ends in an empty component.
  return b == base.end() || (std::next(b) == base.end() && b->empty());
}

}  // namespace

bool same_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool lies_within_any(const std::string& path, const std::vector<std::string>& roots) {
  fs::path where = resolved(path);
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) { return lies_within(where, root); });
}

size_t NameValueList::addUnlessPresent(const std::string& name) {
  for (size_t i = 0; i < pairs_.size(); ++i)
    if (same_nocase(pairs_[i].name, name)) return i;
  pairs_.push_back({name, std::string()});
  return pairs_.size() - 1;
}

void NameValueList::set(const std::string& name, const std::string& value) {
  pairs_[addUnlessPresent(name)].value = value;
}

void NameValueList::mergeOverwriting(const NameValueList& other) {
  // Pairs are set in order, so of two pairs with one name in the other list the later value
  // remains, although get on that list finds the earlier one.
  for (const NameValuePair& pair : other.pairs_) set(pair.name, pair.value);
}

// The pointer reaches into the list, so it must not be used after a pair is added or the list is
// cleared.
const std::string* NameValueList::get(std::string_view name) const {
  for (const NameValuePair& pair : pairs_)
    if (same_nocase(pair.name, name)) return &pair.value;
  return nullptr;
}

// Makes one pass and does not scan inserted values again, so a variable whose value names itself
// cannot loop. The closing "$" is optional for a known name: with A as "x", both "$A$/b" and
// "$A/b" give "x/b".
std::string expand_ipc_variables(std::string_view text, const NameValueList& variables) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '$') {
      out += text[i++];
      continue;
    }
    ++i;
    std::string name = read_name(text, i, is_variable_char);
    if (name.empty()) {
      out += '$';
      continue;
    }
    if (i < text.size() && text[i] == '$') ++i;
    const std::string* value = variables.get(name);
    if (!value) {
      out += "$" + name + "$";
      continue;
    }
    // With PRURL as ".", "$PRURL$/img/a.gif" becomes the relative address "img/a.gif".
    if (same_nocase(name, "PRURL") && *value == ".") {
      if (i < text.size() && (text[i] == '/' || text[i] == '\\')) ++i;
      continue;
    }
    out += *value;
  }
  return out;
}

std::optional<std::string> ipc_payload(std::string_view text, bool strict) {
  static constexpr std::string_view kPrefix = "JavaScript:NVDragMsg(";
  bool prefixed = text.size() > kPrefix.size() && same_nocase(text.substr(0, kPrefix.size()), kPrefix) &&
                  (text[kPrefix.size()] == '\'' || text[kPrefix.size()] == '"');
  if (!prefixed) {
    if (strict) return std::nullopt;
    return std::string(text);
  }
  std::string_view rest = text.substr(kPrefix.size() + 1);
  // The bracket goes first, since only then is the quote the last character. Either may be
  // missing.
  if (rest.ends_with(")")) rest.remove_suffix(1);
  if (rest.ends_with("'") || rest.ends_with("\"")) rest.remove_suffix(1);
  return std::string(rest);
}

// For example, "T&A=x%3By&B=;U" gives a record T with A as "x;y" and B empty, then a record U
// without parameters. Blanks before a value are skipped, those after it are kept.
std::vector<IpcActionRecord> parse_ipc_records(std::string_view payload) {
  std::vector<IpcActionRecord> records;
  size_t i = 0;
  for (;;) {
    skip(payload, i, ";");
    IpcActionRecord record;
    record.type = read_name(payload, i, is_name_char);
    if (record.type.empty()) break;
    skip(payload, i, "=");
    skip(payload, i, "&");
    for (;;) {
      std::string name = read_name(payload, i, is_name_char);
      if (name.empty()) break;
      skip(payload, i, "=");
      size_t start = i;
      while (i < payload.size() && payload[i] != '&' && payload[i] != ';') ++i;
      record.parameters.append(name, percent_decode(payload.substr(start, i - start)));
      skip(payload, i, "&");
    }
    records.push_back(std::move(record));
  }
  return records;
}

NameValueList ipc_start_variables() {
  NameValueList variables;
  variables.append("QVDIR", getrc_string("something_it_could_not_possibly_find", "${NVDIR}").value_or(""));
  variables.append("PRPATH", ".");
  variables.append("PRURL", ".");
  for (int n = 0; n < 12; ++n) {
    std::string key = "fx_locn_" + std::to_string(n);
    // A lookup without a result still adds the variable, with an empty value, so a reference to it
    // vanishes instead of staying in the text.
    variables.append("FXSET" + std::to_string(n) + "DIR", getrc_string(key.c_str(), "${NVDIR}/Fx").value_or(""));
  }
  return variables;
}

std::optional<std::vector<IpcActionRecord>> parse_ipc_payload(std::string_view text, const std::string& document_path,
                                                              NameValueList& variables) {
  // The first document path given fixes both folders for this list. While the document has no path
  // they stay unset, and a later call can still add them.
  if (!variables.get("DOCDIR") && !document_path.empty()) {
    std::string folder = directory_part(document_path);
    variables.append("DOCDIR", folder);
    variables.append("PROJDIR", folder);
  }
  // CMDSRC doubles as the mark that the command file was tried: it is set whether or not the file
  // could be read, so later calls with the same list do not read it again.
  if (!variables.get("CMDSRC")) {
    variables.append("EXTERNCMD", "NV.FX.EXTERNALCMD%26");
    variables.append("FXCMDDIR", expand_ipc_variables("$QVDIR$/FxCmd", variables));
    std::string commands = expand_ipc_variables("$FXCMDDIR$/macros.cmd", variables);
    // The command file's own macros become variables of every payload.
    if (std::optional<std::string> file = win::read_file_text(commands.c_str())) {
      NameValueList nested = variables;
      // The file is expanded once, before the loop, so a macro's value can use the variables known
      // so far but not a macro defined earlier in the same file.
      for (const IpcActionRecord& record : parse_ipc_records(expand_ipc_variables(*file, nested))) {
        if (!same_nocase(record.type, "NV.FX.MACRO")) continue;
        const std::string* name = record.parameters.get("NAME");
        const std::string* value = record.parameters.get("VALUE");
        if (name && value && !name->empty()) nested.append(*name, *value);
      }
      nested.set("CMDSRC", commands);
      variables.mergeOverwriting(nested);
    }
    if (!variables.get("CMDSRC")) variables.append("CMDSRC", "$ERROR$");
  }
  // Checked only now, so the variables are filled even when the text is no payload.
  std::optional<std::string> payload = ipc_payload(text, true);
  if (!payload) return std::nullopt;
  std::vector<IpcActionRecord> records = parse_ipc_records(expand_ipc_variables(*payload, variables));
  if (records.empty()) return std::nullopt;
  return records;
}

bool copy_file_once(const std::string& source, const std::string& destination, bool create_folders,
                    const std::vector<std::string>& source_roots, const std::string& destination_root) {
  fs::path from = resolved(source);
  fs::path to = resolved(destination);
  // Both checks come before any folder is made, so a refused path leaves nothing behind on disk.
  if (!lies_within_any(source, source_roots) || !lies_within(to, destination_root)) return false;
  std::error_code ec;
  if (create_folders) {
    fs::path folder = to.parent_path();
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return false;
    fs::create_directories(folder, ec);
    // The result of creating the folders is judged by this test alone, so folders that were
    // already there are no failure.
    if (!fs::is_directory(folder, ec)) return false;
  }
  // Never overwrite, and never write through a link that points elsewhere.
  if (fs::exists(fs::symlink_status(to, ec))) return fs::exists(to, ec);
  // The source is opened only at this point, so an existing destination counts as success even if
  // the source is missing.
  std::optional<std::string> bytes = win::read_file_text(from.string().c_str());
  if (!bytes) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << *bytes;
  // Flushing before the state is read lets a failed write show in the result; the destructor could
  // not report it.
  out.flush();
  return static_cast<bool>(out);
}
