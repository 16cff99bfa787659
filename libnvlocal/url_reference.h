// URL references as the HTML window resolves links and image sources
// against a base address (libnvlocal/url.h holds the editor's own URL
// parse and its helpers).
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

class UrlReference {
 public:
  UrlReference() = default;
  explicit UrlReference(std::string_view text);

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
  UrlReference resolvedAgainst(const UrlReference& base) const;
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

