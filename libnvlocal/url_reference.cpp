/*
 * Splits a URL text into parts, joins a relative reference to a base, writes the parts back as
 * text and turns a "file" result into a local path. The constructor cuts from both ends: scheme
 * first, then anchor, query and authority, and what is left is the path. resolvedAgainst fills a
 * new reference from the two, and toFilePath chains parsing, resolving and decoding. Parts stay
 * %-encoded until that last step.
 */
#include "libnvlocal/url_reference.h"

#include "libnvlocal/url.h"


#include "libnvlocal/path_utils.h"

namespace {

// A digit, "+", "-" or "." may not open a scheme, so "3d:x" is parsed as a plain path.
bool is_scheme_char(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Removes "." and ".." segments; ".." never climbs above the first "/".
std::string remove_dot_segments(std::string_view path) {
  bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> segments;
  size_t i = absolute ? 1 : 0;
  bool trailing = false;
  // The "<=" lets the empty piece after a final "/" count as a segment, so "/a/" comes back as
  // "/a/".
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(i, end - i);
    trailing = false;
    if (segment == ".") {
      trailing = true;
    } else if (segment == "..") {
      // With nothing left to drop, ".." vanishes, in a relative path too: "../x" gives "x".
      if (!segments.empty()) segments.pop_back();
      trailing = true;
    } else {
      segments.push_back(segment);
    }
    i = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t k = 0; k < segments.size(); ++k) {
    if (k) out += '/';
    out += segments[k];
  }
  // A final "." or ".." names a folder, so the slash is put back: "/a/b/.." gives "/a/". An empty
  // last segment has already left one.
  if (trailing && !segments.empty() && !segments.back().empty()) out += '/';
  return out;
}

}  // namespace

UrlReference::UrlReference(std::string_view text) {
  std::string clean = to_slashes(text);
  std::string_view rest(clean);
  size_t colon = rest.find(':');
  // A single letter before ":" is a drive, not a scheme.
  if (colon != std::string_view::npos && colon > 1) {
    bool ok = true;
    // The first ":" ends a scheme only if everything before it fits, so the colon in "a/b:c" stays
    // in the path.
    for (size_t i = 0; i < colon && ok; ++i) ok = is_scheme_char(rest[i], i == 0);
    if (ok) {
      for (size_t i = 0; i < colon; ++i) scheme_ += lower(rest[i]);
      rest.remove_prefix(colon + 1);
    }
  }
  // The anchor is cut before the query, so in "a#b?c" the whole "b?c" is the anchor.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    anchor_ = std::string(rest.substr(hash + 1));
    hasAnchor_ = true;
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    query_ = std::string(rest.substr(question + 1));
    hasQuery_ = true;
    rest = rest.substr(0, question);
  }
  if (rest.substr(0, 2) == "//") {
    hasAuthority_ = true;
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos) {
      int port = 0;
      bool digits = portColon + 1 < authority.size();
      for (char c : authority.substr(portColon + 1)) {
        // Testing the value before each further digit keeps it below 655360, so a long run of
        // digits can't overflow the int.
        if (c < '0' || c > '9' || port > 65535) {
          digits = false;
          break;
        }
        port = port * 10 + (c - '0');
      }
      // Only a number up to 65535 is split off. In "h:" or "h:99999" the colon and what follows
      // stay in the host, and the port stays -1.
      if (digits && port <= 65535) {
        port_ = port;
        authority = authority.substr(0, portColon);
      }
    }
    for (char c : authority) host_ += lower(c);
  }
  path_ = std::string(rest);
}

UrlReference UrlReference::resolvedAgainst(const UrlReference& base) const {
  if (!scheme_.empty()) {
    UrlReference copy = *this;
    copy.path_ = remove_dot_segments(path_);
    return copy;
  }
  UrlReference out;
  out.scheme_ = base.scheme_;
  if (hasAuthority_) {
    out.hasAuthority_ = true;
    out.host_ = host_;
    out.port_ = port_;
    out.path_ = remove_dot_segments(path_);
    out.query_ = query_;
    out.hasQuery_ = hasQuery_;
  } else {
    out.hasAuthority_ = base.hasAuthority_;
    out.host_ = base.host_;
    out.port_ = base.port_;
    // An empty path means the base document itself: its path is kept, and its query too unless the
    // reference has a "?", even a bare one. The base's anchor is never taken over.
    if (path_.empty()) {
      out.path_ = base.path_;
      out.query_ = hasQuery_ ? query_ : base.query_;
      out.hasQuery_ = hasQuery_ || base.hasQuery_;
    } else {
      if (path_.front() == '/') {
        out.path_ = remove_dot_segments(path_);
      } else {
        size_t slash = base.path_.rfind('/');
        // The folder is the base path up to its last "/": "../c.htm" against "/a/b.htm" becomes
        // "/a/../c.htm", then "/c.htm". A base with a host but no path gets "/", or text() would
        // run host and file name together.
        std::string folder = slash == std::string::npos ? (base.hasAuthority_ ? "/" : "") : base.path_.substr(0, slash + 1);
        out.path_ = remove_dot_segments(folder + path_);
      }
      out.query_ = query_;
      out.hasQuery_ = hasQuery_;
    }
  }
  out.anchor_ = anchor_;
  out.hasAnchor_ = hasAnchor_;
  return out;
}

std::string UrlReference::text() const {
  std::string out;
  if (!scheme_.empty()) out.append(scheme_).append(":");
  if (hasAuthority_) {
    out.append("//").append(host_);
    if (port_ >= 0) out.append(":").append(std::to_string(port_));
  }
  out += path_;
  if (hasQuery_) out.append("?").append(query_);
  if (hasAnchor_) out.append("#").append(anchor_);
  return out;
}

std::optional<std::string> UrlReference::toFilePath(std::string_view url, std::string_view base) {
  UrlReference reference(url);
  UrlReference baseUrl;
  if (!base.empty()) {
    UrlReference parsed(base);
    // A base without scheme or host is a local path. As a "file" URL it gives its scheme to the
    // result: "b%20c.htm" against "/docs/a.htm" ends as "/docs/b c.htm".
    baseUrl = parsed.scheme().empty() && !parsed.hasAuthority() ? UrlReference(file_path_to_url(base)) : parsed;
  }
  UrlReference resolved = base.empty() ? reference : reference.resolvedAgainst(baseUrl);
  // Without a base, a plain reference is its own path, decoded, with query and anchor dropped and
  // dot segments left in.
  if (resolved.scheme().empty() && !resolved.hasAuthority() && base.empty()) {
    if (resolved.path().empty()) return std::nullopt;
    return percent_decode(resolved.path());
  }
  if (!resolved.isFile()) return std::nullopt;
  if (!resolved.host().empty() && resolved.host() != "localhost") return std::nullopt;
  std::string path = percent_decode(resolved.path());
  // A "%00" decodes to a null character, which would cut the path short in C calls.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

