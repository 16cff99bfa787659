// The figures of the Document Statistics and Readability dialogs, as
// caption and value texts, so that the dialogs and the proof tool show the
// same things from the same walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Document;
class DocNode;

struct ReportFigure {
  int32_t captionId;
  int32_t valueId;
  const char* caption;
  // How many characters the value's label is given before the first count.
  int width;
  std::string value;
};

// The Document Statistics rows in the order shown, values empty.
std::vector<ReportFigure> statistics_rows();
// The rows with their values: the page's files and document type, the
// spelling settings in use and the statistics walk's counts (what was
// counted before a failure, when the walk failed).
std::vector<ReportFigure> statistics_figures(Document& document, const char* filePath, const char* stylesFile);

// The Readability rows in the order shown (the dialog's field ids).
std::vector<ReportFigure> readability_rows();
// The readability walk over [start, end) of the node, or over the whole
// document when node is null or the range is empty; `whole` tells which,
// and `failed` whether the walk ended early.
std::vector<ReportFigure> readability_figures(Document& document, DocNode* node, uint32_t start, uint32_t end,
                                              bool* whole, bool* failed);
