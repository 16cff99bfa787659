/*
 * Turns dropped items into HTML, one piece per item, joined in their order. A text is tried as a
 * link, then as a table, or as a list before that when it begins with a tab; an empty optional
 * means "not this shape" and lets the next form try. Files go by their kind instead, with help
 * from the functions in the shared services record where these are set.
 */
#include "app/links/drop_markup.h"

#include "libnvlocal/url.h"

namespace {

// The line end at `i` (CR, LF or CR LF): its length, 0 when none.
size_t line_end_at(std::string_view text, size_t i) {
  // CR LF counts as one end of length 2; taken as two ends it would add an empty line, which
  // breaks both lists and tables.
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  return text[i] == '\n' ? 1 : 0;
}

// The size is tested first because line_end_at reads the character at `i` unchecked.
bool at_line_end(std::string_view text, size_t i) { return i >= text.size() || line_end_at(text, i) > 0; }

void put_escaped(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default: out += c;
  }
}

}  // namespace

std::optional<std::string> url_to_link_markup(std::string_view text) {
  if (text.empty() || text.find(' ') != std::string_view::npos) return std::nullopt;
  Url url(text);
  if (!url.valid() || url.scheme() == kUrlUnknownColon || url.scheme() == kUrlRelative) return std::nullopt;
  // The address goes into markup: a quote or "<" in it must not end the
  // attribute or start a tag.
  std::string link;
  for (char c : text) {
    if (c == '"') link += "&quot;";
    else put_escaped(link, c);
  }
  return "<a href = \"" + link + "\">" + link + "</a>";
}

// Builds the list in one pass, comparing each line's tab count with that of the line before. For
// lines a, b, c with 1, 2 and 1 tabs, each ended, it gives "<UL><LI>a<UL><LI>b</UL><LI>c</UL>". An
// empty line has no tab and so ends the attempt.
std::optional<std::string> text_to_list_markup(std::string_view text) {
  std::string out = "<UL><LI>";
  int previous = -1;
  int lineEnds = 0;
  size_t i = 0;
  while (i < text.size()) {
    // One line: its tabs give its level.
    if (text[i] != '\t') return std::nullopt;
    int level = 0;
    while (i < text.size() && text[i] == '\t') ++level, ++i;
    // The first line has nothing to compare with, so it may start at any depth.
    if (previous >= 0) {
      if (level > previous + 1 || level < previous - 1) return std::nullopt;
      if (level == previous + 1) out += "<UL><LI>";
      if (level == previous) out += "<LI>";
      if (level == previous - 1) out += "</UL><LI>";
    }
    previous = level;
    for (; !at_line_end(text, i); ++i) {
      // A tab after the line's text means columns; giving up here lets text_to_table_markup go on
      // with the whole text.
      if (text[i] == '\t') return std::nullopt;
      put_escaped(out, text[i]);
    }
    if (i < text.size()) {
      i += line_end_at(text, i);
      ++lineEnds;
    }
  }
  // Line ends are counted, so a last line without one adds nothing to the count.
  if (lineEnds < 2) return std::nullopt;
  return out + "</UL>";
}

// Each tab opens a further cell and each line a row: "a\tb\nc\t" gives rows "<TR><TD>a<TD>b" and
// "<TR><TD>c<TD>&nbsp" after the TABLE tag.
std::optional<std::string> text_to_table_markup(std::string_view text) {
  if (!text.empty() && text[0] == '\t')
    if (std::optional<std::string> list = text_to_list_markup(text)) return list;
  std::string out = "<TABLE BORDER=\"BORDER\">";
  size_t columns = 0;
  int rows = 0;
  size_t i = 0;
  while (i < text.size()) {
    out += "<TR><TD>";
    // A row that starts with a tab, or is empty, has an empty first cell, which gets a blank to
    // hold.
    if (text[i] == '\t' || at_line_end(text, i)) out += "&nbsp";
    size_t cells = 1;
    for (; !at_line_end(text, i); ++i) {
      if (text[i] != '\t') {
        put_escaped(out, text[i]);
        continue;
      }
      ++cells;
      out += "<TD>";
      // The cell just opened is empty when another tab, a line end or the end of the text follows;
      // the bounds test must come before the look ahead.
      if (i + 1 >= text.size() || text[i + 1] == '\t' || at_line_end(text, i + 1)) out += "&nbsp";
    }
    // The first row fixes the width. An empty line has one cell, so between rows of two it makes
    // the whole text no table.
    if (rows == 0) columns = cells;
    if (cells != columns) return std::nullopt;
    ++rows;
    if (i < text.size()) i += line_end_at(text, i);
  }
  // Ordinary text of several lines has one column and must not turn into a table.
  if (rows < 2 || columns < 2) return std::nullopt;
  return out;
}

// The address is written only when the text became a link; otherwise the caller's string keeps its
// value.
std::string dropped_text_markup(std::string_view text, std::string* droppedAddress) {
  if (std::optional<std::string> link = url_to_link_markup(text)) {
    if (droppedAddress) *droppedAddress = std::string(text);
    return *link;
  }
  if (std::optional<std::string> table = text_to_table_markup(text)) return *table;
  return std::string(text);
}

// One record for the program, made at the first call. Its pointers start null, so
// dropped_file_markup tests each before calling it.
DropMarkupServices& drop_markup_services() {
  static DropMarkupServices services;
  return services;
}

std::optional<std::string> dropped_file_markup(const DropItem& item) {
  const DropMarkupServices& services = drop_markup_services();
  const char* path = item.text.c_str();
  switch (item.kind) {
    case DroppedFileKind::Control:
      // Without a tag the control's path is inserted as text, whereas an applet without one gives
      // nothing and is left out of the drop.
      if (services.objectTagForOcxFile)
        if (std::optional<std::string> tag = services.objectTagForOcxFile(path)) return tag;
      return item.text;
    case DroppedFileKind::Applet:
      if (services.appletTagForClassFile) return services.appletTagForClassFile(path);
      return std::nullopt;
    case DroppedFileKind::Image: {
      std::string url = url_relative_to_document(item.text, std::nullopt);
      int width = 0, height = 0;
      // The size attributes are written only when the service answers true, so the zeros above
      // never reach the markup.
      if (services.imageFileDimensions && services.imageFileDimensions(path, &width, &height))
        return "<img src = \"" + url + "\" width = \"" + std::to_string(width) + "\" height = \"" +
               std::to_string(height) + "\">";
      return "<img src = \"" + url + "\">";
    }
    case DroppedFileKind::Document: {
      std::string url = url_relative_to_document(item.text, std::nullopt);
      return "<a href = \"" + url + "\">" + url + "</a>";
    }
    case DroppedFileKind::Other:
      return std::nullopt;
  }
  return std::nullopt;
}

// An item that gives nothing is skipped without stopping the others. The count decides the result,
// not the length of the markup: a single empty text counts as 1 and answers an empty string.
// `converted` may be null, and is set to 0 when nothing converted.
std::optional<std::string> drop_items_to_markup(const std::vector<DropItem>& items, int* converted) {
  std::string out;
  int count = 0;
  for (const DropItem& item : items) {
    std::optional<std::string> piece = item.isFile ? dropped_file_markup(item) : dropped_text_markup(item.text);
    if (!piece) continue;
    ++count;
    out += *piece;
  }
  if (converted) *converted = count;
  if (count == 0) return std::nullopt;
  return out;
}

std::string copy_without_ampersands(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}
