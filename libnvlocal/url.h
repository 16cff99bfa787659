// URLs as the editor parses and writes them: the scheme table, the parts
// of a URL, composing a URL from parts with escaping, the local path of a
// "file" URL or relative reference, references relative to a document,
// and the HTML elements whose attributes hold URLs.
//
// A parse splits the text by the scheme table: a named scheme is known by
// its name (any case) and separator, any other "name://" or "name:" text
// has an unknown scheme, and a text without ":" is a relative reference.
// Every part is unescaped ("%41" gives "A"), except "%2F", which stays
// escaped so that an escaped slash never becomes a folder separator; a "%"
// without two hexadecimal digits makes the URL invalid.  Local paths are
// POSIX paths: "\" counts as "/", and the legacy drive forms "D|" and "D:"
// parse but name no local file.  No operation raises: an invalid text
// gives an invalid Url or none, and callers keep the text they had.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Scheme identifiers (the relative reference and the unknown schemes
// included) and flags.
enum : int {
  kUrlUnknownSlashes = 0,  // "name://" of a scheme not in the table
  kUrlUnknownColon = 1,    // "name:" of a scheme not in the table
  kUrlRelative = 2,
  kUrlFile = 3,
  kUrlHttp = 4,
  kUrlFtp = 5,
  kUrlGopher = 6,
  kUrlTelnet = 7,
  kUrlNntp = 8,
  kUrlNews = 9,
  kUrlWais = 10,
  kUrlMailto = 11,
  kUrlProspero = 12,
  kUrlRlogin = 13,
  kUrlTn3270 = 14,
};
constexpr int kUrlHasQuery = 1;
constexpr int kUrlHasAnchor = 2;

struct UrlScheme {
  const char* name;
  const char* separator;
  int id;
  int flags;
};

// The named rows in matching order; the last serves "file:" without "//".
std::span<const UrlScheme> url_scheme_table();

class Url {
 public:
  Url() = default;
  explicit Url(std::string_view text);
  // Forgets the parts and the cached local path and parses the text.
  void set(std::string_view text);

  int scheme() const { return scheme_; }
  bool valid() const { return valid_; }
  // Each part is none when the text has no such part.  For "mailto" the
  // path is the part before "@" and the host the part after it.
  const std::optional<std::string>& schemeName() const { return schemeName_; }
  const std::optional<std::string>& host() const { return host_; }
  const std::optional<std::string>& port() const { return port_; }
  const std::optional<std::string>& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& anchor() const { return anchor_; }

  // The local path of a "file" URL or a relative reference (joined to the
  // folder of `base`, a path or URL), with "." and ".." segments removed;
  // none for other schemes, other hosts and drive forms.  Cached: the
  // first call's base decides.
  const std::optional<std::string>& toFilePath(std::optional<std::string_view> base = std::nullopt) const;

 private:
  void parse(std::string_view text);
  bool unescapeParts();

  int scheme_ = kUrlRelative;
  bool valid_ = false;
  std::optional<std::string> schemeName_, host_, port_, path_, query_, anchor_;
  mutable bool pathCached_ = false;
  mutable std::optional<std::string> localPath_;
};

enum class UrlPart { Scheme, Host, Port, Path, Query, Anchor };
// The part with its unsafe characters, the part's own delimiters and
// every non-printable character as "%" and two upper-case hexadecimal
// digits; an escape already present is kept, and so is "|" in a path.
std::string url_escape(std::string_view text, UrlPart part);

// The value of a hexadecimal digit of a "%" escape; -1 for another
// character.
int url_hex_digit(char c);
// Every "%" with two hexadecimal digits becomes that character (a "%2F"
// too); any other "%" stays as it is.
std::string percent_decode(std::string_view text);

// A URL from parts, each escaped; an empty part counts as none.  A path's
// "\" become "/" and a leading drive "D:" becomes "D|".  A mailto address
// always has its "@" (the path is the mailbox, the host its domain).
std::string url_compose(std::string_view scheme, std::string_view host, std::string_view port, std::string_view path,
                        std::string_view query = {}, std::string_view anchor = {});
// The text parsed and composed again, with "." and ".." segments of the
// path collapsed for relative, "file" and "http" URLs; none when invalid.
std::optional<std::string> url_normalize(std::string_view text);

// "file://" and the absolute form of the path (so "file:///a%20b/c.htm"
// for "/a b/c.htm"), every character that would end or change the path
// %-encoded, so that Url::toFilePath gives the path back.
std::string file_path_to_url(std::string_view path);

// True for none, a text beginning with "/" or "\", and a letter followed
// by ":" or "|".
bool is_local_absolute_path(const char* text);
bool is_local_absolute_path(std::string_view text);

// The relative URL from the document to the file (both local paths, folder
// names compared with case); the file's "file" URL without a document.
std::string relative_file_url(std::optional<std::string_view> document_path, std::string_view file_path);
// The target seen from the base, both valid "file", "http" or "ftp" URLs
// of the same scheme and host; none otherwise.
std::optional<std::string> url_relative_to(std::string_view base, std::string_view target);

// A local absolute file reference as the document should hold it:
// relative to the document when "urls_default_to_relative" is on, else its
// "file" URL; other references are kept.  Without a document path, the
// active document window's base address is used.
std::string url_relative_to_document(std::string_view reference, std::optional<std::string_view> document_path);

// The path a reference names seen from a folder (an absolute path or a
// "file" URL stands alone); a reference naming no local file is given
// back as it is; none for an empty reference.  Without a folder, the
// active document window's base address is the folder, and without an
// active document the reference is given back.
std::optional<std::string> absolute_file_reference(std::string_view reference, std::string_view folder);
std::optional<std::string> absolute_file_reference(std::string_view reference);

// What the URL helpers ask the layers above: the base address of the
// active document window (its BASE element's HREF, else its file; none
// without an active document) and the "urls_default_to_relative" setting.
struct UrlServices {
  std::optional<std::string> (*activeBaseAddress)() = [] { return std::optional<std::string>(); };
  bool (*urlsDefaultToRelative)() = [] { return false; };
};
UrlServices& url_services();

// The HTML elements with URL-bearing attributes, ended by null, and each
// one's URL-bearing attributes, ended by null (the first is the element's
// main link); an unknown element has the empty list.
const char* const* url_attribute_elements();
const char* const* url_attributes_for_element(std::string_view element);
