#include "features/descriptions/description_link.h"

#include "document/tree/text_node.h"
#include "libnvlocal/char_tables.h"
#include "libnvlocal/url.h"
#include "views/html/html_view.h"

namespace descriptions {

namespace {

// The node's own text after a leading child placeholder is one "d".
bool reads_d(const DocNode* node) {
  if (!node->hasText()) return false;
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  std::string_view own(text.data(), text.length());
  if (!own.empty() && own.front() == '\0') own.remove_prefix(1);
  return own.size() == 1 && xml_to_upper(static_cast<unsigned char>(own.front())) == 'D';
}

}  // namespace

std::string description_href(const std::string& descriptionFile, std::string_view anchor) {
  // Escaped, a file name's quote or blank cannot end the attribute or
  // the URL; browsers unescape it to the entry's NAME.
  return file_path_to_url(descriptionFile) + "#" + url_escape(anchor, UrlPart::Anchor);
}

std::string description_link_markup(std::string_view href, bool inBody) {
  std::string link = "<A HREF=\"" + std::string(href) + "\">d</A>";
  return inBody ? "<P>" + link + "</P>" : link;
}

DocNode* recognise_description_link(HtmlView& view, DocNode* node) {
  if (!node || !node->isElement()) return nullptr;
  if (view.isElement(node, view.pId())) node = node->firstChild();
  if (!node || !view.isElement(node, view.aId()) || !reads_d(node)) return nullptr;
  return node;
}

void upcase_in_place(std::string& text) {
  for (char& c : text) c = static_cast<char>(xml_to_upper(static_cast<unsigned char>(c)));
}

void upcase_in_place(char* text) {
  for (; text && *text; ++text) *text = static_cast<char>(xml_to_upper(static_cast<unsigned char>(*text)));
}

}  // namespace descriptions
