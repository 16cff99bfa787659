/*
 * Prints a document as plain flowing text in three steps. print_blocks walks the tree into blocks
 * of styled text, lay_out_pages wraps them into lines and fills pages, and print_pages draws the
 * pages the user confirmed. Text is measured on the job's own context, so that context must exist
 * before the layout and be the one drawn on. print_page_range holds the loop over copies and pages
 * and takes the drawing as a function, which lets the laid-out printing share it along with
 * draw_page_bands.
 */
#include "app/printing/print_pages.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "platform/qt/device_context.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/text_output.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace win;

// How an element's content prints.
enum class Shown : uint8_t { Inline, Block, Heading, Pre, Hidden, Break };

// The size is read for headings and preformatted elements only; the 0 of the other kinds is never
// used.
struct ElementShown {
  const char* name;
  Shown shown;
  int size;
};

constexpr ElementShown kElements[] = {
    {"H1", Shown::Heading, 24},   {"H2", Shown::Heading, 18},     {"H3", Shown::Heading, 14},
    {"H4", Shown::Heading, 12},   {"H5", Shown::Heading, 10},     {"H6", Shown::Heading, 8},
    {"PRE", Shown::Pre, 10},      {"XMP", Shown::Pre, 10},        {"LISTING", Shown::Pre, 10},
    {"HEAD", Shown::Hidden, 0},   {"SCRIPT", Shown::Hidden, 0},   {"STYLE", Shown::Hidden, 0},
    {"BR", Shown::Break, 0},      {"P", Shown::Block, 0},         {"DIV", Shown::Block, 0},
    {"LI", Shown::Block, 0},      {"DT", Shown::Block, 0},        {"DD", Shown::Block, 0},
    {"BLOCKQUOTE", Shown::Block, 0}, {"ADDRESS", Shown::Block, 0}, {"CENTER", Shown::Block, 0},
    {"TR", Shown::Block, 0},      {"CAPTION", Shown::Block, 0},   {"HR", Shown::Block, 0},
    {"TABLE", Shown::Block, 0},   {"UL", Shown::Block, 0},        {"OL", Shown::Block, 0},
    {"DL", Shown::Block, 0},      {"FORM", Shown::Block, 0},      {"BODY", Shown::Block, 0},
};

// Compares without regard to case. A null or unlisted name gives null, and element() then prints
// the content inline.
const ElementShown* shown_of(const char* name) {
  if (!name) return nullptr;
  for (const ElementShown& e : kElements)
    if (strcasecmp(e.name, name) == 0) return &e;
  return nullptr;
}

// Gathers text in current_ until finish() moves it to the list, so a nested block splits the text
// around it: a, then a paragraph b, then c become three blocks.
class BlockCollector {
 public:
  // Without rules the document is plain text, printed line by line.
  explicit BlockCollector(const EditableRules* rules) : rules_(rules) { current_.preformatted = !rules; }

  // A text-bearing node holds its characters with one NUL standing for
  // each child, in order; any other node just has its children.
  void walk(const DocNode* node, bool pre) {
    const DocNode* child = node->firstChild();
    if (node->hasText()) {
      const CountedString& text = static_cast<const TextNode*>(node)->text();
      std::string run;
      // For the text "ab", NUL, "cd" and one child, this adds "ab", visits the child and then adds
      // "cd". The run is flushed before each child to keep the reading order.
      for (uint32_t i = 0; i < text.length(); ++i) {
        char c = text.data()[i];
        if (c != '\0') {
          run.push_back(c);
          continue;
        }
        add(run, pre);
        run.clear();
        if (child) visit(child, pre);
        if (child) child = child->next();
      }
      add(run, pre);
    }
    // Visits the children no NUL stood for, which is all of them when the node has no text.
    for (; child; child = child->next()) visit(child, pre);
  }

  std::vector<PrintBlock> take() {
    // The last text is still in current_ and would be lost without this. The blocks are moved out,
    // so the collector is spent afterwards.
    finish();
    return std::move(blocks_);
  }

 private:
  void visit(const DocNode* node, bool pre) {
    switch (node->nodeKind()) {
      case NodeKind::Text: return walk(node, pre);
      case NodeKind::CharRef: return character(static_cast<const CharRefNode*>(node)->character(), pre);
      case NodeKind::EntityRef: return character(static_cast<const EntityRefNode*>(node)->character(), pre);
      case NodeKind::Comment:
      case NodeKind::ProcessingInstruction:
      case NodeKind::Affix:
      case NodeKind::Generated: return;
      case NodeKind::Element:
      case NodeKind::PlainElement: return element(node, pre);
      case NodeKind::Container:
      case NodeKind::MarkedSection:
      case NodeKind::Root:
      case NodeKind::Typing:
      case NodeKind::TablePart: return walk(node, pre);
    }
  }

  void character(int c, bool pre) {
    // Text is kept as single bytes, so a reference outside 1 to 255 prints nothing.
    if (c > 0 && c < 256) add(std::string(1, static_cast<char>(c)), pre);
  }

  void element(const DocNode* node, bool pre) {
    const ElementShown* how = rules_ ? shown_of(rules_->elementName(node->elementId())) : nullptr;
    if (!how) return walk(node, pre);
    switch (how->shown) {
      case Shown::Hidden: return;
      // Text after the break starts a new block, and so also gets the half-line gap that
      // lay_out_pages puts after each block.
      case Shown::Break: return finish();
      case Shown::Inline: return walk(node, pre);
      case Shown::Block:
        // Closes the text before the element, as the second call closes its own; without them
        // neighbours would run together in one paragraph.
        finish();
        walk(node, pre);
        return finish();
      case Shown::Heading:
      case Shown::Pre:
        finish();
        // The style is set after finish(), which resets current_ and would wipe it.
        current_.size = how->size;
        current_.bold = how->shown == Shown::Heading;
        current_.preformatted = how->shown == Shown::Pre;
        // Passed down the walk, so inline elements inside keep their spaces and line ends too.
        walk(node, how->shown == Shown::Pre);
        return finish();
    }
  }

  // Outside preformatted text, runs of white space become one blank.
  void add(const std::string& text, bool pre) {
    for (char c : text) {
      bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
      if (pre || !blank) {
        // A carriage return becomes a newline because lay_out_pages splits preformatted text at
        // newlines only.
        current_.text.push_back(c == '\r' ? '\n' : c);
        continue;
      }
      // Looks at the end of the whole block, not of this run, so blanks also merge across inline
      // elements: "a " followed by " b" gives "a b". Blanks at the start of a block are dropped.
      if (!current_.text.empty() && current_.text.back() != ' ') current_.text.push_back(' ');
    }
  }

  void finish() {
    std::string& text = current_.text;
    if (!current_.preformatted) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      size_t first = text.find_first_not_of(' ');
      text.erase(0, first == std::string::npos ? text.size() : first);
    }
    // Empty blocks are dropped, so several elements closing one after another leave no extra gaps.
    if (!text.empty()) blocks_.push_back(current_);
    current_ = PrintBlock();
    // A fresh block is not preformatted unless there are no rules, when the whole document is
    // plain text.
    current_.preformatted = !rules_;
  }

  const EditableRules* rules_;
  PrintBlock current_;
  std::vector<PrintBlock> blocks_;
};

// Selects the face at the size into the context for its life.
class PrintFont {
 public:
  PrintFont(HDC dc, int size, bool bold) : dc_(dc) {
    LOGFONT logical;
    // A negative height asks for the size of the characters, without the internal leading of the
    // cell.
    logical.lfHeight = -size;
    logical.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    std::strncpy(logical.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
    font_ = create_font_indirect(logical);
    old_ = select_object(dc, font_);
  }
  ~PrintFont() {
    // The old font goes back first, as a font must not be deleted while it is selected in a
    // context.
    select_object(dc_, old_);
    delete_object(font_);
  }
  PrintFont(const PrintFont&) = delete;
  PrintFont& operator=(const PrintFont&) = delete;

  // Measures with the font now selected in the context, so it holds only while no other PrintFont
  // is alive on it.
  int width(const std::string& text) const {
    SIZE size{};
    get_text_extent_point(dc_, text.c_str(), static_cast<int>(text.size()), size);
    return size.cx;
  }
  int lineHeight() const {
    TEXTMETRIC metrics;
    get_text_metrics(dc_, metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// The longest start of `text` (at a blank when there is one) that fits.
size_t fitting(const PrintFont& font, const std::string& text, int width) {
  if (font.width(text) <= width) return text.size();
  size_t lastBlank = std::string::npos;
  size_t fits = 0;
  for (size_t n = 1; n <= text.size(); ++n) {
    if (font.width(text.substr(0, n)) > width) break;
    fits = n;
    if (text[n - 1] == ' ') lastBlank = n;
  }
  // When eight characters of "print the page" fit, the last blank within them is the sixth
  // character, so 6 is returned and the next line begins with "the".
  if (lastBlank != std::string::npos) return lastBlank;
  // At least one character is taken even when none fits; with 0 wrap_paragraph would never use up
  // its text.
  return fits > 0 ? fits : 1;
}

void wrap_paragraph(const PrintFont& font, const PrintBlock& block, const std::string& paragraph, int width,
                    int height, std::vector<PrintLine>& lines) {
  std::string rest = paragraph;
  // The body runs once even for an empty paragraph, which keeps blank lines in preformatted text.
  do {
    size_t n = fitting(font, rest, width);
    // The blanks at the break are trimmed from the line but still erased from the rest, so the
    // next line does not begin with them.
    std::string line = rest.substr(0, n);
    while (!block.preformatted && !line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back({line, block.size, block.bold, height});
    rest.erase(0, n);
  } while (!rest.empty());
}

// Draws three texts starting at index first: 0 for the headers, 3 for the footers.
void draw_band(HDC dc, const PageTexts& texts, int first, int y, int width) {
  PrintFont font(dc, kHeaderSize, false);
  for (int part = 0; part < 3; ++part) {
    const std::string& text = texts[static_cast<size_t>(first + part)];
    if (text.empty()) continue;
    int w = font.width(text);
    // Left, middle and right in turn. On a page 612 wide a middle text 100 wide starts at (612 -
    // 100) / 2 = 256.
    int x = part == 0 ? kPageMargin : part == 1 ? (width - w) / 2 : width - kPageMargin - w;
    text_out(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  }
}

void draw_page(HDC dc, const PrintPage& page, const PrintJobFields& job) {
  draw_page_bands(dc, job);
  int y = kPageMargin;
  for (const PrintLine& line : page) {
    PrintFont font(dc, line.size, line.bold);
    text_out(dc, kPageMargin, y, line.text.c_str(), static_cast<int>(line.text.size()));
    y += line.height;
  }
}

}  // namespace

void draw_page_bands(HDC dc, const PrintJobFields& job) {
  // The mode and colour stay set on the context, and draw_page relies on them for the lines it
  // draws after the bands.
  set_bk_mode(dc, TRANSPARENT);
  set_text_color(dc, rgb(0, 0, 0));
  const PageTexts& texts = remembered_page_texts();
  draw_band(dc, texts, 0, (kHeaderBand - kHeaderSize) / 2 + 6, job.pageWidth);
  draw_band(dc, texts, 3, job.pageHeight - kHeaderBand + 6, job.pageWidth);
}

std::vector<PrintBlock> print_blocks(DocView& view) {
  Document* doc = view.document();
  if (!doc || !doc->root()) return {};
  CompiledRules* rules = doc->rules();
  BlockCollector collector(rules ? &rules->elementRules() : nullptr);
  // Without rules the walk starts as preformatted, so the spaces and line ends of a plain text are
  // kept.
  collector.walk(doc->root(), !rules);
  return collector.take();
}

std::vector<PrintPage> lay_out_pages(HDC dc, const std::vector<PrintBlock>& blocks, int width, int height) {
  std::vector<PrintLine> lines;
  for (const PrintBlock& block : blocks) {
    PrintFont font(dc, block.size, block.bold);
    int lineHeight = font.lineHeight();
    size_t start = 0;
    // The bound includes the size itself, so a text ending in a newline still gives a last empty
    // line: "a" and a newline yield "a" and "".
    while (start <= block.text.size()) {
      // Only preformatted text is split at newlines; any other block is one paragraph.
      size_t end = block.preformatted ? block.text.find('\n', start) : std::string::npos;
      if (end == std::string::npos) end = block.text.size();
      wrap_paragraph(font, block, block.text.substr(start, end - start), width, lineHeight, lines);
      start = end + 1;
    }
    // A blank half line between paragraphs.
    lines.push_back({"", block.size, false, lineHeight / 2});
  }
  // There is one page from the start, so a document without text still gives a page, with its
  // header and footer.
  std::vector<PrintPage> pages(1);
  int used = 0;
  for (const PrintLine& line : lines) {
    // With a height of 100 and 92 used, a line of 12 goes to a new page. A line taller than the
    // page stays on the empty page it meets instead of leaving a blank one before it.
    if (used + line.height > height && !pages.back().empty()) {
      pages.emplace_back();
      used = 0;
    }
    if (pages.back().empty() && line.text.empty()) continue;  // no page starts with a gap
    pages.back().push_back(line);
    used += line.height;
  }
  return pages;
}

bool print_page_range(int count, const PrintJobFields& job, const std::function<void(int page)>& draw) {
  // Limits the range to the pages there are: 2 to 9 of 5 prints 2 to 5. A first page past the end
  // prints nothing and still answers true.
  int first = std::max(1, job.firstPage);
  int last = job.lastPage <= 0 || job.lastPage > count ? count : job.lastPage;
  // The whole range is repeated for each copy, so copies come out in page order, one after
  // another.
  for (int copy = 0; copy < std::max(1, job.copies); ++copy) {
    for (int page = first; page <= last; ++page) {
      // Tested before each page, as a Cancel may have come through since the last one. False tells
      // the caller the job did not finish.
      if (print_job_aborted() || start_print_page() != 0) return false;
      draw(page);
      if (end_print_page() != 0) return false;
    }
  }
  return true;
}

bool print_pages(const std::vector<PrintPage>& pages, const PrintJobFields& job) {
  // Pages are counted from 1 in the range and from 0 in the vector.
  return print_page_range(static_cast<int>(pages.size()), job,
                          [&](int page) { draw_page(job.dc, pages[static_cast<size_t>(page - 1)], job); });
}
