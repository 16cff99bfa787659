// The benchmark page: sections shaped like the timing scripts' generated
// page (a heading, a paragraph with inline markup and entities, a list, a
// bordered table and preformatted text), repeated until the page reaches
// a size.  Shared by the benchmarks that time pages of a given size.
#pragma once

#include <cstddef>
#include <string>

// An HTML 4.01 Transitional page of at least `bytes` bytes, whole sections
// only, the body's content between its first and last line.
std::string generate_html_page(size_t bytes);
// The same page of exactly `sections` sections.
std::string generate_html_sections(int sections);

// The byte offset of the paragraph of a section ("<p>Paragraph N ..."),
// npos when the page has no such section.
size_t html_page_paragraph(const std::string& page, int section);
