// HtmlOutputWriter: the writer used to save HTML documents.  A document
// whose rules are another type's is written as the plain writer writes it
// (no line breaks in its text, its record ends as the builder reads them).
//
// On top of DocWriter it may add line breaks inside the rules' own
// elements (as an HTML window answers; never inside elements the user
// added to the rules), leaves out the COLSTART and ROWSTART attributes
// of TD and TH (the graphical table's own positions), writes the line ends
// of preformatted text as they stand (the loader keeps them), and writes a node
// for which the offers module gives server-side-include text as that text
// instead of its markup.  The element ids of TD and TH are looked up by
// name in the document's rules on first use.
#pragma once

#include "document/writer/doc_writer.h"

class EditableRules;

// The offers module's text for a node (null when the node is no offer);
// valid until the next call.  Installed by the feature layer; null by
// default.
using OfferSsiText = const char* (*)(DocNode* node);
OfferSsiText& offer_ssi_text_hook();
const char* offer_ssi_text(DocNode* node);

// The ids of NVTBODY, COLDEFS, COLDEF, ROWS and NV.DTC that the rules
// define, ended by -1: the skip list of the HTML save.
std::vector<int> preformatted_element_ids(const EditableRules* rules);

class HtmlOutputWriter : public DocWriter {
 public:
  using DocWriter::DocWriter;

 protected:
  EnterAnswer startNode(DocNode* node) override;
  bool mayBreakInside(DocNode* node) override;
  bool omitsAttribute(ElementNode* element, const char* name) override;
  // The HTML loader reads preformatted text back as it stands.
  bool preformattedLineEndsKept() const override { return document().html; }

 private:
  bool isTableCell(int element_id);

  int td_id_ = -1;
  int th_id_ = -1;
  bool cells_looked_up_ = false;
};
