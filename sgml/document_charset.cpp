#include "sgml/document_charset.h"

DocumentCharset DocumentCharset::html() {
  DocumentCharset set;
  set.describe(9, 2);            // TAB, LF
  set.describe(13, 1);           // CR
  set.describe(32, 95);          // the printable ASCII characters
  set.describe(160, 55136);      // from no-break space to the surrogates
  set.describe(57344, 1056768);  // past the surrogates to the last plane's end
  return set;
}

void DocumentCharset::describe(long first, long count) {
  if (count <= 0 || first < 0) return;
  ranges_.emplace_back(first, first + count);
}

bool DocumentCharset::describes(long number) const {
  for (const auto& [first, end] : ranges_)
    if (number >= first && number < end) return true;
  return false;
}
