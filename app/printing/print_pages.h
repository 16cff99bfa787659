// The pages of a printed document: its text laid out at the printable
// width with the printer's own font metrics, broken into pages between
// lines, each page drawn with its three-part header and footer.
//
// A structured document prints its block elements as paragraphs (headings
// larger and bold, preformatted text as it stands, the head and scripts
// left out); a plain text document prints its lines.  The page is the
// paper less one inch on every side; the header sits in the top half
// inch, the footer in the bottom one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/printing/print_job.h"
#include "platform/qt/win_types.h"

class DocView;

inline constexpr int kPageMargin = 72;    // points
inline constexpr int kHeaderBand = 36;    // the header's and footer's half inch
inline constexpr int kBodySize = 12;      // points
inline constexpr int kHeaderSize = 10;

// One paragraph to lay out: its text and how it is shown.
struct PrintBlock {
  std::string text;
  int size = kBodySize;
  bool bold = false;
  bool preformatted = false;
};
std::vector<PrintBlock> print_blocks(DocView& view);

// One laid-out line: its text, font and the top of its line box.
struct PrintLine {
  std::string text;
  int size = kBodySize;
  bool bold = false;
  int height = 0;
};
using PrintPage = std::vector<PrintLine>;

// The blocks broken into lines of at most `width` points and the lines
// into pages of at most `height` points, measured on the context.
std::vector<PrintPage> lay_out_pages(win::HDC dc, const std::vector<PrintBlock>& blocks, int width, int height);

// Prints the pages of the range, `copies` times, through the job
// operations; false when the job ended early (aborted or refused).
bool print_pages(const std::vector<PrintPage>& pages, const PrintJobFields& job);
// The same for `count` pages that `draw` draws (1 the first).
bool print_page_range(int count, const PrintJobFields& job, const std::function<void(int page)>& draw);
// The page's header and footer from the remembered texts.
void draw_page_bands(win::HDC dc, const PrintJobFields& job);
