// URLs: parsing, resolving a reference against a base, the local path of
// a "file:" URL and the URL of a local path, and the HTML attributes that
// hold URLs.
//
// A URL is split as scheme ":" "//" host [":" port] path ["?" query]
// ["#" anchor]; a text without a scheme is a relative reference.  A
// Windows-style "\" counts as "/".  Resolution follows the usual rules: a
// reference with a scheme stands alone, "//host" keeps the base's scheme,
// "/path" keeps the base's scheme and host, anything else is joined to the
// base's folder with "." and ".." segments removed (never above the root).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Url {
 public:
  Url() = default;
  explicit Url(std::string_view text);

  // Lower case; empty for a relative reference.
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }  // -1 when none
  // Still %-encoded.
  const std::string& path() const { return path_; }
  const std::string& query() const { return query_; }
  const std::string& anchor() const { return anchor_; }
  bool hasAuthority() const { return hasAuthority_; }
  bool isFile() const { return scheme_ == "file"; }

  // This reference resolved against the base.
  Url resolvedAgainst(const Url& base) const;
  std::string text() const;

  // The local path of a URL resolved against a base (a URL, or a local
  // path, which counts as its "file:" URL); none when the result is not a
  // "file:" URL of this machine.
  static std::optional<std::string> toFilePath(std::string_view url, std::string_view base);

 private:
  std::string scheme_;
  std::string host_;
  int port_ = -1;
  bool hasAuthority_ = false;
  std::string path_;
  std::string query_;
  std::string anchor_;
  bool hasQuery_ = false;
  bool hasAnchor_ = false;
};

// "file://" and the absolute form of the path (so "file:///" for a path
// from the root), with characters that would end the path %-encoded.
std::string file_path_to_url(std::string_view path);
// Scheme ":", "//" host, ":" port (when positive), the path, "?" query and
// "#" anchor (each when not empty).
std::string url_compose(std::string_view scheme, std::string_view host, int port, std::string_view path,
                        std::string_view query, std::string_view anchor);
// The path a reference names seen from a folder (an absolute path or a
// "file:" URL stands alone); none when it names no local file.
std::optional<std::string> absolute_file_reference(std::string_view reference, std::string_view folder);

// The HTML elements with URL-bearing attributes, ended by null, and each
// one's URL-bearing attributes, ended by null (the first is the element's
// main link); an unknown element has the empty list.
const char* const* url_attribute_elements();
const char* const* url_attributes_for_element(std::string_view element);
