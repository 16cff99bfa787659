// HtmlView: the automatic prefix text of list items and links.  A numbered
// item shows its number ("\t%d. " or, for letters and Roman numerals,
// "\t%s. "); an element with a URL shows "[URL] " in the tag view.
//
// The item's text is kept within 256 bytes whatever the page says: START
// is read with overflow checks and clamped to the 32-bit range, the number
// is computed in 64 bits, and a number whose Roman numerals would not fit
// is written in decimal.
#include "views/html/html_view.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/format_value.h"

namespace {

constexpr size_t kItemTextSize = 256;
// "\t", ". " and the NUL around the number.
constexpr size_t kNumberRoom = kItemTextSize - 4;

// START as a decimal number: missing, empty or not a number counts as 0;
// beyond the 32-bit range it is clamped.
int64_t read_start(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = 0;
  bool digits = false;
  for (; *text >= '0' && *text <= '9'; ++text) {
    digits = true;
    if (value <= INT32_MAX) value = value * 10 + (*text - '0');
  }
  if (!digits) return 0;
  if (value > INT32_MAX) value = negative ? static_cast<int64_t>(INT32_MAX) + 1 : INT32_MAX;
  return negative ? -value : value;
}

// Bijective base 26: 1 a, 26 z, 27 aa.
std::string letters(int64_t number, char first) {
  std::string out;
  while (number > 0) {
    --number;
    out.insert(out.begin(), static_cast<char>(first + number % 26));
    number /= 26;
  }
  return out;
}

// Roman numerals (4000 is taken off once from numbers of 4000 or more);
// false when the text would not fit the item's room.
bool roman(int64_t number, bool upper, std::string& out) {
  if (number >= 4000) number -= 4000;
  if (number / 1000 > static_cast<int64_t>(kNumberRoom)) return false;
  struct Step {
    int value;
    const char* text;
  };
  static const Step kSteps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  out.clear();
  for (const Step& s : kSteps)
    while (number >= s.value) {
      for (const char* p = s.text; *p; ++p) out += upper ? static_cast<char>(*p - 'a' + 'A') : *p;
      number -= s.value;
    }
  return out.size() <= kNumberRoom;
}

std::string number_text(int64_t number, char type) {
  char buffer[kItemTextSize];
  std::string word;
  switch (type) {
    case 'a':
    case 'A':
      word = letters(number, type);
      break;
    case 'i':
    case 'I':
      if (!roman(number, type == 'I', word)) word.clear();
      break;
    default:
      break;
  }
  if (word.empty())
    std::snprintf(buffer, sizeof buffer, "\t%lld. ", static_cast<long long>(number));
  else
    std::snprintf(buffer, sizeof buffer, "\t%s. ", word.c_str());
  return buffer;
}

}  // namespace

int64_t HtmlView::listItemNumber(DocNode* item) {
  DocNode* list = item ? item->parent() : nullptr;
  int64_t start = read_start(attribute(list, "START"));
  if (start <= 0) start = 1;
  int64_t before = 0;
  for (DocNode* n = item ? item->previous() : nullptr; n; n = n->previous())
    if (isElement(n, liId())) ++before;
  return start + before;
}

std::string HtmlView::expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix) {
  // No template (the side of a style without that affix): no text, so a
  // number shows only where the style asks for a prefix.
  if (!templateText) return std::string();
  std::string text;
  DocNode* first = node ? node->firstChild() : nullptr;
  if (isBulletedItem(node) && first && first->nodeKind() == NodeKind::Affix && FormatValue::of(first) &&
      FormatValue::of(first)->isReplacedBox()) {
    return std::string();  // the bullet box stands for the text
  }
  if (isNumberedItem(node)) {
    const char* type = attribute(node->parent(), "TYPE");
    text = number_text(listItemNumber(node), type && *type ? type[0] : '1');
    return DocView::expandAffixTemplate(node, text.c_str(), isPrefix);
  } else if (std::vector<int> link = linkAttributeOf(node); link.size() > 1) {
    if (tagView_ && showUrls_) {
      const char* value = nullptr;
      for (int a : link) {
        if (a < 0) break;
        BuilderAttributeRules rules(document()->rules()->elementRules());
        if (static_cast<ElementNode*>(node)->getAttributeByIndex(a, rules, &value) && value && *value) break;
        value = nullptr;
      }
      if (value) text = std::string("[") + value + "] ";
    }
  } else {
    text = tagView_ && templateText ? templateText : "";
  }
  return DocView::expandAffixTemplate(node, text.c_str(), isPrefix);
}
