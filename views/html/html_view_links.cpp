// HtmlView: link and image URLs, link descriptions, image maps and what
// the image-map editor is handed.
//
// A missing ISMAP map file is created only after the user agrees, with an
// exclusive create: a file that appears meanwhile is kept as it is, never
// truncated.  The question names the full resolved path.
#include "views/html/html_view.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/command/command_shell_hooks.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/url.h"
#include "libnvlocal/url_reference.h"
#include "platform/file_text.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/html/server_map_converter.h"

namespace {

// Resolves the links and images of a page to URLs or file paths, describes links in the status
// line and gathers what the image-map editor needs. linkAttributeOf finds a node's URL attributes,
// and the link methods read the first of them; absolute forms are resolved against baseHref, which
// prefers a BASE element to the document's own path. editImageMap ties the parts together: it
// locates the image file, the page's MAP and the server map behind the surrounding anchor, then
// chooses a mode and the map text to match. Its failures leave a message in mapMessage_ where
// there is something to report.
constexpr int kServerMapMode = 2;

bool file_exists(const std::string& path) {
  struct stat info;
  // A directory or device does not count as existing here, because only regular files can serve as
  // an image or map.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Plain replacement instead of printf: the value is copied as it is, so a percent sign in a path
// is not taken for a format.
std::string format1(const char* pattern, const std::string& value) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += value;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A file name that ends with the server-side map extension (any case).
bool named_as_server_map(const std::string& path) {
  std::string ext = getrc_string("ISMAP_ext", ".map").value_or(".map");
  // The size test keeps the pointer arithmetic inside the string. With ".map", "/maps/A.MAP"
  // matches and "map" is too short.
  return !ext.empty() && path.size() >= ext.size() &&
         strcasecmp(path.c_str() + path.size() - ext.size(), ext.c_str()) == 0;
}

std::string converted_server_map(const std::string& path) {
  std::optional<std::string> text = win::read_file_text(path.c_str());
  if (!text) return std::string();
  char* markup = convert_server_map_text(text->data(), text->size(), kServerMapMode);
  // The converter's buffer is copied before it is released. A file that cannot be read and a
  // failed conversion both give an empty string.
  std::string out = markup ? markup : "";
  release_server_map_text(markup);
  return out;
}

}  // namespace

std::optional<std::string> make_absolute_url(const char* value, const std::string& base) {
  if (!value) return std::nullopt;
  return UrlReference::toFilePath(value, base);
}

std::string file_url_of(const char* path) { return url_compose("file", "", "", path ? path : ""); }

// Computed once and then served from the cache. A path that is not absolute yields the URL of the
// configured document folder instead.
const std::string& HtmlView::documentUrl() {
  if (documentUrlCached_) return documentUrl_;
  documentUrlCached_ = true;
  const char* path = filePath();
  documentUrl_.clear();
  if (path && is_absolute_path(to_slashes(path))) documentUrl_ = file_path_to_url(path);
  if (documentUrl_.compare(0, 5, "file:") != 0) {
    std::string folder = getrc_string("document_path", ".").value_or(".");
    documentUrl_ = file_path_to_url(folder);
    // The trailing slash marks the last part as a folder, so relative names resolve inside it and
    // not beside it.
    if (documentUrl_.empty() || documentUrl_.back() != '/') documentUrl_ += '/';
  }
  return documentUrl_;
}

std::string HtmlView::baseHref() {
  // BASE belongs to HEAD: the page's content is not searched.
  if (DocNode* base = firstElementOutsideBody(elementIdByName("BASE")))
    if (const char* href = attribute(base, "HREF")) return href;
  const char* path = filePath();
  return path ? path : "";
}

// The list always ends with -1, so front() may be read without a size test, and a negative front
// means that the node has no link. An element with one URL attribute at index 2 gives 2, -1.
std::vector<int> HtmlView::linkAttributeOf(const DocNode* node) {
  std::vector<int> out;
  if (node && node->isElement() && document() && document()->rules()) {
    const EditableRules& rules = document()->rules()->elementRules();
    const char* name = rules.elementName(node->elementId());
    bool counts = name != nullptr;
    // INPUT refers to a file only as an image button; for its other types the URL attributes are
    // ignored.
    if (counts && strcasecmp(name, "INPUT") == 0) {
      const char* type = attribute(node, "TYPE");
      counts = type && strcasecmp(type, "IMAGE") == 0;
    }
    if (counts && node->hasAttributeList()) {
      BuilderAttributeRules attributes(rules);
      for (const char* const* a = url_attributes_for_element(name); *a; ++a)
        if (int index = static_cast<const ElementNode*>(node)->attributeIndex(*a, attributes); index >= 0)
          out.push_back(index);
    }
  }
  out.push_back(-1);
  return out;
}

std::vector<int> HtmlView::urlElementIds() {
  std::vector<int> out;
  for (const char* const* e = url_attribute_elements(); *e; ++e)
    if (int id = elementIdByName(*e); id >= 0) out.push_back(id);
  return out;
}

std::optional<std::string> HtmlView::selectedLinkUrl() {
  DocNode* node = selection().node();
  std::vector<int> link = linkAttributeOf(node);
  // A front that is not negative also proves that the node is an element and that document and
  // rules exist, which the lines below rely on.
  if (link.front() < 0) return std::nullopt;
  const char* value = nullptr;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  if (!static_cast<ElementNode*>(node)->getAttributeByIndex(link.front(), rules, &value) || !value)
    return std::nullopt;
  return std::string(value);
}

std::optional<std::string> HtmlView::absoluteLinkUrl(const DocNode* node) {
  if (!node) node = selection().node();
  std::vector<int> link = linkAttributeOf(node);
  if (link.front() < 0) return std::nullopt;
  const char* value = nullptr;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  // Unlike selectedLinkUrl, this treats an empty value as no link, so an empty reference is not
  // resolved to the base itself.
  if (!static_cast<const ElementNode*>(node)->getAttributeByIndex(link.front(), rules, &value) || !value || !*value)
    return std::nullopt;
  return make_absolute_url(value, baseHref());
}

namespace {
std::string program_key(const char* prefix, const char* extension) {
  std::string key = std::string(prefix) + (extension ? extension : "");
  // Keys are lower case throughout, so ".GIF" and ".gif" find the same entry: "viewer_.gif". The
  // unsigned char cast is needed because tolower is undefined for negative values other than EOF.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

std::string HtmlView::viewerKeyFor(const char* extension) { return program_key("viewer_", extension); }
std::string HtmlView::editorKeyFor(const char* extension) { return program_key("editor_", extension); }

std::optional<std::string> HtmlView::linkDescription(const DocNode* node) {
  std::vector<int> link = linkAttributeOf(node);
  if (link.front() < 0) return std::nullopt;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  const char* value = nullptr;
  // The result is not tested because value starts as null, and the cases below check it.
  static_cast<const ElementNode*>(node)->getAttributeByIndex(link.front(), rules, &value);
  const char* name = attribute(node, "NAME");
  const char* attributeName = rules.attributeName(link.front());
  // A NAME of "top" with an HREF of "a.html" reads "NAME: top, HREF: a.html". With just one of
  // them present, that one is shown alone, the link value without a label.
  if (name && value && *value)
    return std::string("NAME: ") + name + ", " + (attributeName ? attributeName : "") + ": " + value;
  if (name) return std::string("NAME: ") + name;
  if (value && *value) return std::string(value);
  return std::nullopt;
}

namespace {
// Compared only, never followed: it is forgotten when a window closes, so
// that a node made later at the same address still shows its link.
const DocNode* g_lastLinkNode = nullptr;
}  // namespace

void HtmlView::forgetLastLinkNode() { g_lastLinkNode = nullptr; }

void HtmlView::showLinkInStatusLine(DocNode* node) {
  // An affix stands for the element it belongs to, so pointing at a tag shows the same link as
  // pointing at the content.
  if (node && node->nodeKind() == NodeKind::Affix) node = node->parent();
  // Mouse moves arrive constantly; the text is rebuilt only when the node under the pointer
  // changes. Moving from a node to none counts as a change and brings back the checking mode.
  if (node == g_lastLinkNode) return;
  g_lastLinkNode = node;
  std::optional<std::string> text = node ? linkDescription(node) : std::nullopt;
  // Off a link the status line shows the rules-checking mode again,
  // which the link's text had covered.
  if (text)
    show_status_text(text->c_str());
  else
    showRulesCheckingState();
}

void HtmlView::setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset, int phase,
                                     const InputEvent* event) {
  DocView::setCursorForMouseMove(view, hit, node, offset, phase, event);
  // Other phases still get DocView's cursor handling but leave the status line alone.
  if (phase != kMouseMove) return;
  showLinkInStatusLine(node);
}

// Callers test only the sign: 0 for an image element, -1 for anything else, including a selection
// that is not on an image.
int HtmlView::imageIndexOf(const DocNode* node) {
  return isElement(node, imageElementId()) ? 0 : -1;
}

std::optional<std::string> HtmlView::imageUrl(const DocNode* node) { return imageUrl(node, baseHref()); }

std::optional<std::string> HtmlView::imageUrl(const DocNode* node, const std::string& base) {
  if (!node) node = selection().node();
  if (imageIndexOf(node) < 0) return std::nullopt;
  const char* src = attribute(node, "SRC");
  if (!src || !*src) return std::nullopt;
  return make_absolute_url(src, base);
}

std::string HtmlView::usemapName(const DocNode* image) {
  const char* usemap = attribute(image, "USEMAP");
  if (!usemap) return std::string();
  // "#nav" and "nav" both give "nav". A lone "#" gives an empty name, which editImageMap treats
  // like a missing USEMAP.
  return usemap[0] == '#' ? usemap + 1 : usemap;
}

bool HtmlView::isServerMap(const DocNode* image) {
  if (!image || !image->hasAttributeList() || !document()->rules()) return false;
  BuilderAttributeRules rules(document()->rules()->elementRules());
  int index = static_cast<const ElementNode*>(image)->attributeIndex("ISMAP", rules);
  // ISMAP counts through its presence: any value that is not null will do, whatever its text.
  return index >= 0 && static_cast<const ElementNode*>(image)->specifiedValue(index, rules) != nullptr;
}

DocNode* HtmlView::findMap(const char* name) {
  if (!name) return nullptr;
  if (name[0] == '#') ++name;
  return findElementWithAttribute("MAP", "NAME", name);
}

DocNode* HtmlView::findElementWithAttribute(const char* element, const char* attributeName, const char* value) {
  return findWithAttribute(element, attributeName, value, false);
}

DocNode* HtmlView::findHeadElementWithAttribute(const char* element, const char* attributeName, const char* value) {
  return findWithAttribute(element, attributeName, value, true);
}

DocNode* HtmlView::findWithAttribute(const char* element, const char* attributeName, const char* value,
                                     bool skeletonOnly) {
  int id = elementIdByName(element);
  if (id < 0 || !value) return nullptr;
  DocNode* root = document()->root();
  // The walk is in document order, so the first match wins if a value occurs twice. With
  // skeletonOnly set it stays out of BODY's content. Values are compared exactly, including case.
  for (DocNode* n = root; n; n = skeletonOnly ? nextOutsideBody(n) : n->nextInTreeWithin(root)) {
    if (!isElement(n, id)) continue;
    const char* v = attribute(n, attributeName);
    if (v && std::strcmp(v, value) == 0) return n;
  }
  return nullptr;
}

std::string HtmlView::mapText(DocNode* map) {
  if (!map || !map->parent()) return std::string();
  MemoryStream stream(256);
  // The range from index to index + 1 in the parent covers the map element itself, tags included.
  // That is why a map without a parent has no text.
  DocWriter writer(WriterDocument::of(*document()), map->parent(), map->index(), map->index() + 1);
  writer.writeTo(stream);
  return std::string(stream.data(), stream.length());
}

// Returns nothing when the selection is not an image, the image file is not found, the user
// declines or the map file cannot be created. The message is cleared first, so an empty one after
// a failure means that there is nothing to explain.
std::optional<HtmlView::MapExchange> HtmlView::editImageMap() {
  mapMessage_.clear();
  DocNode* image = selection().node();
  if (imageIndexOf(image) < 0) return std::nullopt;
  MapExchange out;
  std::optional<std::string> path = imageUrl(image);
  if (!path || !file_exists(*path)) {
    const char* src = attribute(image, "SRC");
    std::string folder = getrc_string("document_path", ".").value_or(".");
    // Second attempt: the image was not found through the page's base, so the SRC as written is
    // tried against the configured document folder.
    std::optional<std::string> resolved = src ? absolute_file_reference(src, folder) : std::nullopt;
    if (!resolved || !file_exists(*resolved)) {
      mapMessage_ = format1("Image file \"%s\" not found.", path ? *path : (src ? src : ""));
      return std::nullopt;
    }
    path = resolved;
  }
  out.imagePath = *path;

  bool ismap = isServerMap(image);
  // Only an anchor directly around the image counts; its link is what names the server map.
  DocNode* link = image->parent() && isAnchor(image->parent()) ? image->parent() : nullptr;
  out.mapName = usemapName(image);
  DocNode* map = out.mapName.empty() ? nullptr : findMap(out.mapName.c_str());
  std::optional<std::string> serverMap = ismap && link ? absoluteLinkUrl(link) : std::nullopt;
  bool existedBefore = serverMap && file_exists(*serverMap);
  if (serverMap) out.serverMapPath = *serverMap;
  if (serverMap && !existedBefore && !named_as_server_map(*serverMap)) {
    // The page names the file: only a map file is made for it.
    std::string message = format1("Image's ISMAP file \"%s\" is not a server-side map file.", *serverMap);
    if (auto error = html_view_hooks().showError) error(message.c_str());
    // With the path dropped, the image is handled as if it had no server map: mode 3 if it has a
    // USEMAP name, otherwise mode 1.
    serverMap.reset();
    out.serverMapPath.clear();
  }
  if (serverMap && !existedBefore) {
    std::string question = format1("Image's ISMAP file \"%s\" not found.", *serverMap);
    const char* yes = map ? "Create new map from UseMap" : "Create new map";
    auto ask = html_view_hooks().ask;
    if (!ask || !ask(question.c_str(), yes, "Cancel")) return std::nullopt;
    // The new file starts empty, and the descriptor is closed at once because only its existence
    // matters here. The process umask narrows the permissions.
    int fd = ::open(serverMap->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      out.serverMapCreated = true;
    } else if (errno == EEXIST) {
      // This counts as an existing map from here on, so with a USEMAP name the mode becomes 4 and
      // not 3.
      existedBefore = true;  // it appeared meanwhile: kept as it is
    } else {
      mapMessage_ = "Could not create ISMAP file.";
      if (auto error = html_view_hooks().showError) error(mapMessage_.c_str());
      return std::nullopt;
    }
  }
  // The mode follows from ISMAP, a USEMAP name and a server map. Neither attribute gives 1; ISMAP
  // alone gives 2 with a server map and 1 without; a name alone gives 3. Both give 4 if the server
  // file existed before, but 3 if it was just created, since it then holds nothing to read.
  bool hasName = !out.mapName.empty();
  if (!ismap && !hasName) out.mode = 1;
  else if (ismap && !hasName) out.mode = serverMap ? 2 : 1;
  else if (!ismap) out.mode = 3;
  else out.mode = serverMap && existedBefore ? 4 : 3;

  std::string text = map ? mapText(map) : std::string();
  // A name without a MAP in the page gets an empty MAP of that name to start from.
  if (!map && hasName) text = format1("<MAP NAME=\"%s\"></MAP>", out.mapName);
  switch (out.mode) {
    case 1: out.mapText.clear(); break;
    case 2: out.mapText = converted_server_map(out.serverMapPath); break;
    case 3: out.mapText = text; break;
    // The page's own map has priority. The test is on map, not on text, because text already holds
    // the empty MAP made above and would hide the server file's areas.
    case 4: out.mapText = map ? text : converted_server_map(out.serverMapPath); break;
  }
  return out;
}
