#include "libnvlocal/url.h"

#include <cstring>

#include "libnvlocal/path_utils.h"

namespace {

bool is_scheme_char(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int hi, lo;
    if (text[i] == '%' && i + 2 < text.size() + 0 && (hi = hex_value(text[i + 1])) >= 0 &&
        (lo = hex_value(text[i + 2])) >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Removes "." and ".." segments; ".." never climbs above the first "/".
std::string remove_dot_segments(std::string_view path) {
  bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> segments;
  size_t i = absolute ? 1 : 0;
  bool trailing = false;
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(i, end - i);
    trailing = false;
    if (segment == ".") {
      trailing = true;
    } else if (segment == "..") {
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
  if (trailing && !segments.empty() && !segments.back().empty()) out += '/';
  return out;
}

struct UrlElement {
  const char* element;
  const char* attributes[5];
};

// The main link of each element comes first.
const UrlElement kUrlElements[] = {
    {"A", {"HREF", nullptr}},
    {"APPLET", {"CODEBASE", nullptr}},
    {"AREA", {"HREF", nullptr}},
    {"BASE", {"HREF", nullptr}},
    {"BLOCKQUOTE", {"CITE", nullptr}},
    {"BODY", {"BACKGROUND", nullptr}},
    {"DEL", {"CITE", nullptr}},
    {"EMBED", {"SRC", nullptr}},
    {"FORM", {"ACTION", nullptr}},
    {"FRAME", {"SRC", "LONGDESC", nullptr}},
    {"HEAD", {"PROFILE", nullptr}},
    {"IFRAME", {"SRC", "LONGDESC", nullptr}},
    {"IMG", {"SRC", "LOWSRC", "LONGDESC", "USEMAP", nullptr}},
    {"INPUT", {"SRC", "USEMAP", nullptr}},
    {"INS", {"CITE", nullptr}},
    {"LINK", {"HREF", nullptr}},
    {"OBJECT", {"DATA", "CODEBASE", "CLASSID", "USEMAP", nullptr}},
    {"Q", {"CITE", nullptr}},
    {"SCRIPT", {"SRC", nullptr}},
};

}  // namespace

Url::Url(std::string_view text) {
  std::string clean = to_slashes(text);
  std::string_view rest(clean);
  size_t colon = rest.find(':');
  // A single letter before ":" is a drive, not a scheme.
  if (colon != std::string_view::npos && colon > 1) {
    bool ok = true;
    for (size_t i = 0; i < colon && ok; ++i) ok = is_scheme_char(rest[i], i == 0);
    if (ok) {
      for (size_t i = 0; i < colon; ++i) scheme_ += lower(rest[i]);
      rest.remove_prefix(colon + 1);
    }
  }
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
        if (c < '0' || c > '9' || port > 65535) {
          digits = false;
          break;
        }
        port = port * 10 + (c - '0');
      }
      if (digits && port <= 65535) {
        port_ = port;
        authority = authority.substr(0, portColon);
      }
    }
    for (char c : authority) host_ += lower(c);
  }
  path_ = std::string(rest);
}

Url Url::resolvedAgainst(const Url& base) const {
  if (!scheme_.empty()) {
    Url copy = *this;
    copy.path_ = remove_dot_segments(path_);
    return copy;
  }
  Url out;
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
    if (path_.empty()) {
      out.path_ = base.path_;
      out.query_ = hasQuery_ ? query_ : base.query_;
      out.hasQuery_ = hasQuery_ || base.hasQuery_;
    } else {
      if (path_.front() == '/') {
        out.path_ = remove_dot_segments(path_);
      } else {
        size_t slash = base.path_.rfind('/');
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

std::string Url::text() const {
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

std::optional<std::string> Url::toFilePath(std::string_view url, std::string_view base) {
  Url reference(url);
  Url baseUrl;
  if (!base.empty()) {
    Url parsed(base);
    baseUrl = parsed.scheme().empty() && !parsed.hasAuthority() ? Url(file_path_to_url(base)) : parsed;
  }
  Url resolved = base.empty() ? reference : reference.resolvedAgainst(baseUrl);
  if (resolved.scheme().empty() && !resolved.hasAuthority() && base.empty()) {
    if (resolved.path().empty()) return std::nullopt;
    return percent_decode(resolved.path());
  }
  if (!resolved.isFile()) return std::nullopt;
  if (!resolved.host().empty() && resolved.host() != "localhost") return std::nullopt;
  std::string path = percent_decode(resolved.path());
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::string file_path_to_url(std::string_view path) {
  std::string full = full_path_string(to_slashes(path));
  if (full.empty()) full = to_slashes(path);
  std::string out = "file://";
  if (full.empty() || full.front() != '/') out += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : full) {
    auto b = static_cast<unsigned char>(c);
    if (c == '%' || c == '#' || c == '?' || c == ' ' || b < 0x20) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string url_compose(std::string_view scheme, std::string_view host, int port, std::string_view path,
                        std::string_view query, std::string_view anchor) {
  std::string out(scheme);
  out += "://";
  out += host;
  if (port > 0) out.append(":").append(std::to_string(port));
  if (!path.empty() && path.front() != '/') out += '/';
  out += path;
  if (!query.empty()) out.append("?").append(query);
  if (!anchor.empty()) out.append("#").append(anchor);
  return out;
}

std::optional<std::string> absolute_file_reference(std::string_view reference, std::string_view folder) {
  if (reference.empty()) return std::nullopt;
  std::string base(folder);
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  Url parsed(reference);
  if (parsed.scheme().empty() && !parsed.hasAuthority() && is_absolute_path(to_slashes(reference)))
    return Url::toFilePath(file_path_to_url(reference), "");
  if (base.empty()) return Url::toFilePath(reference, "");
  std::string folderUrl = file_path_to_url(base);
  if (folderUrl.back() != '/') folderUrl += '/';
  return Url::toFilePath(reference, folderUrl);
}

const char* const* url_attribute_elements() {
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
  static const char* const kNone[] = {nullptr};
  for (const UrlElement& e : kUrlElements) {
    if (element.size() != std::strlen(e.element)) continue;
    bool same = true;
    for (size_t i = 0; i < element.size() && same; ++i) same = lower(element[i]) == lower(e.element[i]);
    if (same) return e.attributes;
  }
  return kNone;
}
