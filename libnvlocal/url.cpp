/*
 * Takes addresses apart, puts them together and converts between URLs and local file paths.
 * Parsing picks a scheme row, cuts the text by that row's separator and flags, and unescapes the
 * parts only after the cutting; composing escapes each part by the characters that would end it.
 * The functions that make relative references drop the folders two paths share and pass the
 * remainder to url_compose. A Url keeps the file path it once worked out, and the hooks in
 * url_services supply the active base address and the preference for relative links.
 */
#include "libnvlocal/url.h"

#include <cstring>
#include <vector>

#include "libnvlocal/nvlocal_services.h"
#include "libnvlocal/path_utils.h"

namespace {

// Matching order; the last row serves "file:" without "//".
const UrlScheme kSchemes[] = {
    {"file", "://", kUrlFile, kUrlHasAnchor},
    {"http", "://", kUrlHttp, kUrlHasQuery | kUrlHasAnchor},
    {"ftp", "://", kUrlFtp, kUrlHasAnchor},
    {"gopher", "://", kUrlGopher, kUrlHasAnchor},
    {"telnet", "://", kUrlTelnet, 0},
    {"wais", "://", kUrlWais, kUrlHasQuery | kUrlHasAnchor},
    {"prospero", "://", kUrlProspero, kUrlHasAnchor},
    {"nntp", "://", kUrlNntp, kUrlHasAnchor},
    {"rlogin", "://", kUrlRlogin, 0},
    {"tn3270", "://", kUrlTn3270, 0},
    {"news", ":", kUrlNews, kUrlHasAnchor},
    {"mailto", ":", kUrlMailto, 0},
    {"file", ":", kUrlFile, kUrlHasAnchor},
};
// Relies on the "file" row with ":" staying last; new schemes go above it.
constexpr size_t kFileColonRow = std::size(kSchemes) - 1;
// These three rows stay outside the table because they have no name: the loops over the table call
// strlen on the name or compare with it.
const UrlScheme kUnknownSlashes = {nullptr, "://", kUrlUnknownSlashes, kUrlHasQuery | kUrlHasAnchor};
const UrlScheme kUnknownColon = {nullptr, ":", kUrlUnknownColon, kUrlHasQuery | kUrlHasAnchor};
const UrlScheme kRelative = {nullptr, "", kUrlRelative, kUrlHasQuery | kUrlHasAnchor};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

bool equals_nocase(std::string_view a, std::string_view b) { return a.size() == b.size() && starts_with_nocase(a, b); }

// Needs two characters after the "%", so a "%" or "%4" at the end of the text is no escape.
bool is_escape_at(std::string_view text, size_t i) {
  return text[i] == '%' && i + 2 < text.size() && url_hex_digit(text[i + 1]) >= 0 && url_hex_digit(text[i + 2]) >= 0;
}

// Unescapes in place; false at a "%" without two hexadecimal digits.
bool unescape(std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (!is_escape_at(text, i)) return false;
    int value = url_hex_digit(text[i + 1]) * 16 + url_hex_digit(text[i + 2]);
    // An escaped slash keeps its three characters, since as a plain "/" it would become a folder
    // separator: "a%2Fb" stays one name, while "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (value == '/') {
      out.append(text, i, 3);
    } else {
      out += static_cast<char>(value);
    }
    i += 2;
  }
  text = std::move(out);
  return true;
}

bool valid_scheme_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!is_letter(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

const UrlScheme& scheme_row_of(std::string_view text) {
  for (size_t i = 0; i < kFileColonRow; ++i) {
    const UrlScheme& row = kSchemes[i];
    size_t n = std::strlen(row.name);
    if (!starts_with_nocase(text, row.name)) continue;
    std::string_view rest = text.substr(n);
    if (rest.starts_with(row.separator)) return row;
    if (row.id == kUrlFile && rest.starts_with(":")) return kSchemes[kFileColonRow];
  }
  if (text.find("://") != std::string_view::npos) return kUnknownSlashes;
  if (text.find(':') != std::string_view::npos) return kUnknownColon;
  return kRelative;
}

// "D|" or "D:" at the start.
bool starts_with_drive(std::string_view path) {
  return path.size() >= 2 && is_letter(path[0]) && (path[1] == '|' || path[1] == ':');
}

// A leading "D:" made "D|", every "\" made "/".
std::string url_path_form(std::string_view path) {
  std::string out = to_slashes(path);
  if (out.size() >= 2 && is_letter(out[0]) && out[1] == ':') out[1] = '|';
  return out;
}

// Doubled "/" removed, "/./" made "/", "/name/../" made "/" (a ".." with
// nothing before it stays).
std::string collapse_local_path(std::string_view path) {
  bool absolute = path.starts_with("/");
  std::vector<std::string> kept;
  // Noted beforehand because the loop drops empty and dot segments: "/a/b/.." keeps only "a" and
  // must still come out as the folder "/a/".
  bool trailing = path.ends_with("/") || path.ends_with("/.") || path.ends_with("/..");
  size_t i = 0;
  // The "<=" lets an empty last segment through; i then becomes size + 1, which ends the loop.
  // "/a//b/../c/" keeps "a" and "c" and gives "/a/c/".
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(i, end - i);
    i = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
      continue;
    }
    kept.emplace_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (size_t k = 0; k < kept.size(); ++k) {
    if (k) out += '/';
    out += kept[k];
  }
  if (trailing && !kept.empty()) out += '/';
  return out;
}

// The dot segments of a URL path: "./" and a final "." removed, a
// component followed by "../" removed with it, a final "name/.." cut back
// to the folder before the name.
std::string remove_dot_segments(std::string_view path) {
  bool absolute = path.starts_with("/");
  if (absolute) path.remove_prefix(1);
  std::vector<std::string> segments;
  size_t i = 0;
  while (i <= path.size()) {
    // Unlike collapse_local_path, this keeps empty segments, so a doubled "/" between names
    // survives, and the empty segment after a final "/" writes that slash again.
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    segments.emplace_back(path.substr(i, end - i));
    i = end + 1;
  }
  std::vector<std::string> kept;
  for (size_t k = 0; k < segments.size(); ++k) {
    const std::string& s = segments[k];
    bool last = k + 1 == segments.size();
    if (s == ".") {
      // The empty segment makes the result end in "/": "a/b/." becomes "a/b/", and "a/b/.."
      // becomes "a/".
      if (last) kept.emplace_back();
      continue;
    }
    if (s == ".." && !kept.empty() && kept.back() != ".." && !kept.back().empty()) {
      kept.pop_back();
      if (last) kept.emplace_back();
      continue;
    }
    if (s == ".." && !kept.empty() && kept.back().empty()) kept.pop_back();
    kept.push_back(s);
  }
  std::string out = absolute ? "/" : "";
  for (size_t k = 0; k < kept.size(); ++k) {
    if (k) out += '/';
    out += kept[k];
  }
  return out;
}

// strchr also matches the terminating NUL of the list, hence the separate test for '\0'.
bool is_unsafe(char c) { return std::strchr(" <>{}[]#\"%|\\^`", c) != nullptr && c != '\0'; }

// The characters that would end the part when the address is parsed again: a ":" in a host would
// start the port, a "?" in a path the query. "#" needs no mention, as is_unsafe covers it for each
// part.
const char* extras_of(UrlPart part) {
  switch (part) {
    case UrlPart::Scheme: return ":";
    case UrlPart::Host: return ":/";
    case UrlPart::Port: return "/";
    case UrlPart::Path: return "?";
    case UrlPart::Query: return "";
    case UrlPart::Anchor: return "";
  }
  return "";
}

std::string_view separator_for_scheme(std::string_view scheme) {
  // The start of the scheme is enough to match: "https" takes its separator from the "http" row.
  // The loop stops before the last row, so "file" gets "://".
  for (size_t i = 0; i < kFileColonRow; ++i)
    if (starts_with_nocase(scheme, kSchemes[i].name)) return kSchemes[i].separator;
  return "://";
}

// Without a hook there is no base address, the same answer as a hook that returns none.
std::optional<std::string> active_base_address() {
  auto hook = url_services().activeBaseAddress;
  return hook ? hook() : std::nullopt;
}

// The attribute list ends at a null, which leaves room for five names; "IMG" uses all of them, so
// a sixth needs a larger array.
struct UrlElement {
  const char* element;
  const char* attributes[6];
};

// The main link of each element comes first.
const UrlElement kUrlElements[] = {
    {"A", {"HREF", nullptr}},
    {"APPLET", {"CODEBASE", nullptr}},
    {"AREA", {"HREF", nullptr}},
    {"BASE", {"HREF", nullptr}},
    {"BODY", {"BACKGROUND", nullptr}},
    {"FORM", {"ACTION", nullptr}},
    {"IMG", {"SRC", "USEMAP", "X-ALTSRC", "LOWSRC", "DYNSRC", nullptr}},
    {"INPUT", {"SRC", nullptr}},
    {"LINK", {"HREF", nullptr}},
    {"BGSOUND", {"SRC", nullptr}},
    {"EMBED", {"SRC", "PLUGINSPACE", nullptr}},
    {"FRAME", {"SRC", nullptr}},
    {"HR", {"SRC", nullptr}},
    {"IFRAME", {"SRC", nullptr}},
    {"LAYER", {"SRC", nullptr}},
    {"ILAYER", {"SRC", nullptr}},
    {"OBJECT", {"CODEBASE", "USEMAP", nullptr}},
    {"SCRIPT", {"SRC", nullptr}},
    {"SND", {"SRC", nullptr}},
    {"UL", {"SRC", nullptr}},
};

// A mailto address after its scheme: the mailbox, "@", the host.  The
// first "@" parts the two, so one inside the mailbox stays escaped, and
// "@" is written even before an empty host: without it the address is no
// mailto URL at all.
std::string mailbox_form(std::string_view escapedMailbox, std::string_view host) {
  std::string out;
  for (char c : escapedMailbox) out += c == '@' ? std::string_view("%40") : std::string_view(&c, 1);
  return out + "@" + url_escape(host, UrlPart::Host);
}

}  // namespace

std::span<const UrlScheme> url_scheme_table() { return kSchemes; }

Url::Url(std::string_view text) { parse(text); }

void Url::set(std::string_view text) {
  *this = Url();
  parse(text);
}

void Url::parse(std::string_view text) {
  if (text.empty()) return;
  const UrlScheme& row = scheme_row_of(text);
  scheme_ = row.id;
  std::string_view separator = row.separator;
  std::string_view rest = text;
  if (!separator.empty()) {
    size_t colon = text.find(':');
    schemeName_ = std::string(text.substr(0, colon));
    rest = text.substr(colon);
    // The search starts at the first ":" and cannot fail: this separator is chosen only for text
    // that contains "://", and its colon is at or after the first one.
    if (separator == "://") rest = text.substr(text.find("://", colon) + 3);
    else rest.remove_prefix(1);
  }
  if (separator == "://") {
    size_t hostEnd = rest.find_first_of(":/");
    host_ = std::string(rest.substr(0, hostEnd));
    rest = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);
    if (rest.starts_with(":")) {
      size_t portEnd = rest.find('/');
      // portEnd counts from the ":", so the length is one less: in ":80/dir" it is 3, and two
      // characters are taken.
      port_ = std::string(rest.substr(1, portEnd == std::string_view::npos ? std::string_view::npos : portEnd - 1));
      rest = portEnd == std::string_view::npos ? std::string_view() : rest.substr(portEnd);
    }
    if (rest.size() >= 3 && is_letter(rest[1]) && rest[2] == '|') rest.remove_prefix(1);
    if (!rest.empty() && rest != "/") path_ = std::string(rest);
  } else {
    path_ = std::string(rest);
  }
  if (scheme_ == kUrlMailto) {
    // path_ is set here, because the mailto row has the ":" separator and that branch assigns it.
    // An address without "@" returns before valid_ is set.
    size_t at = path_->find('@');
    if (at == std::string::npos) return;
    host_ = path_->substr(at + 1);
    path_->resize(at);
  }
  // The anchor is cut before the query, so a "?" behind the "#" belongs to the anchor: "a#b?c" has
  // the anchor "b?c" and no query.
  if (path_ && (row.flags & kUrlHasAnchor))
    if (size_t hash = path_->find('#'); hash != std::string::npos) {
      anchor_ = path_->substr(hash + 1);
      path_->resize(hash);
    }
  if (path_ && (row.flags & kUrlHasQuery))
    if (size_t question = path_->find('?'); question != std::string::npos) {
      query_ = path_->substr(question + 1);
      path_->resize(question);
    }
  if (schemeName_ && !valid_scheme_name(*schemeName_)) return;
  // Unescaping comes last so that escaped separators stay data: "a%23b" is the path "a#b", without
  // an anchor.
  valid_ = unescapeParts();
}

bool Url::unescapeParts() {
  // Stops at the first bad escape; parts earlier in the list are then already unescaped, later
  // ones are not.
  for (std::optional<std::string>* part : {&schemeName_, &host_, &port_, &path_, &query_, &anchor_})
    if (*part && !unescape(**part)) return false;
  return true;
}

const std::optional<std::string>& Url::toFilePath(std::optional<std::string_view> base) const {
  // The answer is worked out once, so the base of the first call counts and later ones are
  // ignored. The flag is set before the checks, which makes a missing path remembered as well.
  if (pathCached_) return localPath_;
  pathCached_ = true;
  if (!valid_ || !path_ || (scheme_ != kUrlFile && scheme_ != kUrlRelative)) return localPath_;
  if (host_ && !host_->empty() && !equals_nocase(*host_, "localhost")) return localPath_;
  std::string joined = url_path_form(*path_);
  bool standsAlone = host_.has_value() || is_local_absolute_path(std::string_view(*path_));
  if (!standsAlone && base) {
    // Turns "D:" into "D|" so that the Url built from the folder does not read the drive letter as
    // a scheme.
    std::string folder = url_path_form(*base);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos) {
      // Only the folder of the base counts: "/docs/a.html" is cut to "/docs/", and with
      // "img/b.gif" gives "/docs/img/b.gif".
      folder.resize(slash + 1);
      Url folderUrl(folder);
      if (folderUrl.scheme() != kUrlRelative && folderUrl.scheme() != kUrlFile) return localPath_;
      const std::optional<std::string>& folderPath = folderUrl.toFilePath();
      if (!folderPath) return localPath_;
      joined = *folderPath + (folderPath->ends_with("/") ? "" : "/") + joined;
    }
  }
  // Paths with a drive, or with a NUL from an unescaped "%00", get no local path.
  if (starts_with_drive(joined) || joined.find('\0') != std::string::npos) return localPath_;
  localPath_ = collapse_local_path(joined);
  return localPath_;
}

std::string url_escape(std::string_view text, UrlPart part) {
  static const char kHex[] = "0123456789ABCDEF";
  const char* extras = extras_of(part);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto b = static_cast<unsigned char>(c);
    bool printable = b >= 0x20 && b < 0x7F;
    // An escape already in the text is kept, not escaped twice: "a%20b c" becomes "a%20b%20c". A
    // "%" without two hexadecimal digits becomes "%25". The "|" stays in a path because it marks a
    // drive.
    bool keep = (printable && !is_unsafe(c) && std::strchr(extras, c) == nullptr) || is_escape_at(text, i) ||
                (part == UrlPart::Path && c == '|');
    if (c == '\0') keep = false;
    if (keep) {
      out += c;
      continue;
    }
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string url_compose(std::string_view scheme, std::string_view host, std::string_view port, std::string_view path,
                        std::string_view query, std::string_view anchor) {
  std::string escapedPath = url_escape(url_path_form(path), UrlPart::Path);
  if (!scheme.empty() && escapedPath.starts_with("/")) escapedPath.erase(0, 1);
  std::string out;
  if (!scheme.empty() || !host.empty()) {
    out = url_escape(scheme, UrlPart::Scheme);
    std::string_view separator = scheme.empty() ? "//" : separator_for_scheme(scheme);
    out += scheme.empty() ? std::string_view("//") : separator;
    // A mailto address ends here; port, query and anchor are not written.
    if (!scheme.empty() && starts_with_nocase(scheme, "mailto")) return out + mailbox_form(escapedPath, host);
    if (!host.empty()) {
      out += url_escape(host, UrlPart::Host);
      if (!port.empty()) out.append(":").append(url_escape(port, UrlPart::Port));
      out += '/';
    } else if (separator == "://") {
      out += '/';
    }
  }
  out += escapedPath;
  if (!query.empty()) out.append("?").append(url_escape(query, UrlPart::Query));
  if (!anchor.empty()) out.append("#").append(url_escape(anchor, UrlPart::Anchor));
  return out;
}

std::optional<std::string> url_normalize(std::string_view text) {
  Url url(text);
  if (!url.valid()) return std::nullopt;
  std::string path = url.path().value_or("");
  int s = url.scheme();
  // Works on the unescaped path, so "%2E%2E" counts as ".." too. Paths of other schemes keep their
  // dot segments.
  if (s == kUrlRelative || s == kUrlFile || s == kUrlHttp) path = remove_dot_segments(path);
  std::string composed = url_compose(url.schemeName().value_or(""), url.host().value_or(""),
                                     url.port().value_or(""), path, url.query().value_or(""),
                                     url.anchor().value_or(""));
  if (s != kUrlRelative) return composed;
  // A ":" anywhere in a relative reference would read as the end of a
  // scheme name: each one there is data, and stays escaped.
  for (size_t at = composed.find(':'); at != std::string::npos; at = composed.find(':', at))
    composed.replace(at, 1, "%3A");
  return composed;
}

std::string file_path_to_url(std::string_view path) {
  std::string full = full_path_string(to_slashes(path));
  // Falls back to the path as given when no full path comes back.
  if (full.empty()) full = to_slashes(path);
  std::string out = "file://";
  if (full.empty() || full.front() != '/') out += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : full) {
    auto b = static_cast<unsigned char>(c);
    // Here a "%" is part of a file name and gets escaped even before two hexadecimal digits,
    // unlike in url_escape: "a%20b" becomes "a%2520b".
    bool keep = b >= 0x20 && b < 0x7F && c != '?' && (c == '|' || !is_unsafe(c));
    if (keep) {
      out += c;
      continue;
    }
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool is_local_absolute_path(std::string_view text) {
  if (text.starts_with("/") || text.starts_with("\\")) return true;
  return starts_with_drive(text);
}

// A null text counts as absolute.
bool is_local_absolute_path(const char* text) { return !text || is_local_absolute_path(std::string_view(text)); }

std::string relative_file_url(std::optional<std::string_view> document_path, std::string_view file_path) {
  if (!document_path) return url_compose("file", "", "", file_path);
  std::string document = url_path_form(*document_path);
  std::string file = url_path_form(file_path);
  size_t d = 0, f = 0;
  auto component = [](const std::string& text, size_t from) { return text.find('/', from); };
  // Paths that differ in their first component, such as "C|" and "D|", have no relative form and
  // give a full URL. For two paths that start with "/" that component is empty and equal.
  if (document.substr(0, component(document, 0)) != file.substr(0, component(file, 0)))
    return url_compose("file", "", "", file_path);
  // Walk the folders both paths share; the file's own name always stays.
  for (;;) {
    size_t dEnd = component(document, d), fEnd = component(file, f);
    if (dEnd == std::string::npos || fEnd == std::string::npos) break;
    if (document.compare(d, dEnd - d, file, f, fEnd - f) != 0) break;
    d = dEnd + 1;
    f = fEnd + 1;
  }
  std::string out;
  // Each "/" left in the document path is one folder to climb. From "/docs/a/x.html" to
  // "/docs/img/y.gif" the rest is "a/x.html", one slash, and the result is "../img/y.gif".
  for (size_t i = d; i < document.size(); ++i)
    if (document[i] == '/') out += "../";
  out += file.substr(f);
  return url_compose("", "", "", out);
}

std::optional<std::string> url_relative_to(std::string_view base, std::string_view target) {
  Url from(base), to(target);
  if (!from.valid() || !to.valid() || from.scheme() != to.scheme()) return std::nullopt;
  int s = to.scheme();
  if (s != kUrlFile && s != kUrlHttp && s != kUrlFtp) return std::nullopt;
  if (from.host().value_or("") != to.host().value_or("")) return std::nullopt;
  std::string_view fromPath = from.path() ? std::string_view(*from.path()) : std::string_view();
  std::string_view toPath = to.path() ? std::string_view(*to.path()) : std::string_view();
  if (fromPath.starts_with("/")) fromPath.remove_prefix(1);
  if (toPath.starts_with("/")) toPath.remove_prefix(1);
  size_t common = 0;
  while (common < fromPath.size() && common < toPath.size() && fromPath[common] == toPath[common]) ++common;
  // The common text may end inside a name, so it is cut back to its last "/". "docs/one/p" and
  // "docs/ones/q" share "docs/one", cut to "docs/", which gives "../ones/q".
  size_t slash = fromPath.substr(0, common).rfind('/');
  common = slash == std::string_view::npos ? 0 : slash + 1;
  std::string out;
  for (char c : fromPath.substr(common))
    if (c == '/') out += "../";
  out += toPath.substr(common);
  return url_compose("", "", "", out, to.query().value_or(""), to.anchor().value_or(""));
}

std::string url_relative_to_document(std::string_view reference, std::optional<std::string_view> document_path) {
  std::optional<std::string> document;
  if (document_path) {
    document = std::string(*document_path);
  } else {
    document = active_base_address().value_or("");
  }
  Url address(*document);
  // A document that is a URL is replaced by its file path, which is missing for "http". A plain
  // path stays as it is, as does "C:/x", which parses as an unknown scheme.
  if (address.valid() && address.scheme() != kUrlUnknownColon && address.scheme() != kUrlRelative)
    document = address.toFilePath();
  // A reference that is not absolute comes back unchanged, whatever the document is.
  if (!is_local_absolute_path(reference)) return std::string(reference);
  bool relative = url_services().urlsDefaultToRelative && url_services().urlsDefaultToRelative();
  if (relative && document && !document->empty()) return relative_file_url(*document, reference);
  return relative_file_url(std::nullopt, reference);
}

namespace {

// The reference seen from the folder of `base` (everything after its last
// "/" is not part of the folder).
std::string file_reference_from(std::string_view reference, std::string_view base) {
  bool absolute = is_local_absolute_path(reference);
  // With "file" in front an absolute reference has a host, though an empty one, and toFilePath
  // then ignores the base. When there is no local path, as for "C:/x", the reference itself is
  // returned.
  Url url(url_compose(absolute ? "file" : "", "", "", reference));
  const std::optional<std::string>& path = base.empty() ? url.toFilePath() : url.toFilePath(base);
  return path ? *path : std::string(reference);
}

}  // namespace

std::optional<std::string> absolute_file_reference(std::string_view reference, std::string_view folder) {
  if (reference.empty()) return std::nullopt;
  std::string base(folder);
  // Without the slash the last folder would be taken for a file name and cut off: "/docs" must
  // become "/docs/".
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  return file_reference_from(reference, base);
}

std::optional<std::string> absolute_file_reference(std::string_view reference) {
  if (reference.empty()) return std::nullopt;
  // The base address names the document itself, so its folder is the one
  // before its last "/".
  std::optional<std::string> address = active_base_address();
  if (!address) return std::string(reference);
  return file_reference_from(reference, *address);
}

UrlServices& url_services() { return nvlocal_services().urls; }

const char* const* url_attribute_elements() {
  // The list is filled once, on the first call, and has one slot more than the table for the
  // closing null.
  static const char* const* names = [] {
    static const char* list[std::size(kUrlElements) + 1];
    size_t i = 0;
    for (const UrlElement& e : kUrlElements) list[i++] = e.element;
    list[i] = nullptr;
    return list;
  }();
  return names;
}

const char* const* url_attributes_for_element(std::string_view element) {
  // An unknown element gets an empty list, not null, so a caller can loop without a check.
  static const char* const kNone[] = {nullptr};
  for (const UrlElement& e : kUrlElements)
    if (equals_nocase(element, e.element)) return e.attributes;
  return kNone;
}

int url_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lenient where unescape is strict: a malformed "%" is copied as it stands, and "%2F" does become
// "/".
std::string percent_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (is_escape_at(text, i)) {
      out += static_cast<char>(url_hex_digit(text[i + 1]) * 16 + url_hex_digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}
