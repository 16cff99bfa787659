/*
 * Builds benchmark pages from a fixed head, numbered sections and a fixed tail. Both generators
 * use the same pieces, so pages with equal section counts are identical, and the paragraph search
 * depends on the wording add_section writes.
 */
#include "tests/support/html_page_generator.h"

#include <cstdio>

namespace {

const char kTail[] = "</body></html>\n";

std::string page_head() {
  std::string page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";
  page += "<html><head><title>Benchmark</title></head><body>\n";
  return page;
}

void add_section(std::string& page, int i) {
  char block[1024];
  std::snprintf(block, sizeof block,
                "<h2>Section %d</h2>\n"
                "<p>Paragraph %d with <b>bold</b>, <i>italic</i>, <a href=\"x%d.html\">a link</a> &amp; "
                "caf&eacute; text.\n"
                "More text on a second line of the paragraph, long enough to be realistic.\n"
                "<ul><li>first item<li>second <em>item</em><li>third item</ul>\n"
                "<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>\n"
                "<pre>\n  code line %d\n</pre>\n",
                i, i, i, i);
  page += block;
}

}  // namespace

std::string generate_html_page(size_t bytes) {
  std::string page = page_head();
  // The extra room is for the last section, which may carry the page past the size asked for.
  page.reserve(bytes + 1024);
  // The size of kTail includes its closing null, hence the 1 taken off.
  for (int i = 0; page.size() + sizeof kTail - 1 < bytes; ++i) add_section(page, i);
  page += kTail;
  return page;
}

std::string generate_html_sections(int sections) {
  std::string page = page_head();
  for (int i = 0; i < sections; ++i) add_section(page, i);
  page += kTail;
  return page;
}

size_t html_page_paragraph(const std::string& page, int section) {
  char key[48];
  // The word after the number keeps section 1 from matching "Paragraph 12".
  std::snprintf(key, sizeof key, "<p>Paragraph %d with", section);
  return page.find(key);
}
