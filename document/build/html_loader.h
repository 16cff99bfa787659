// HtmlLoader: the document builder for the HTML of real files.
//
// On top of the builder it implies HTML, HEAD, TITLE and BODY (unless the
// text is a fragment), implies the containers of list items, text-level
// elements and table parts, collapses white space outside preformatted
// elements, keeps server-script blocks ("<%" to "%>") and the regions
// between configured non-SGML comments as processing instructions whose
// text is the markup byte for byte, turns character and ISOlat1 entity
// references into characters, keeps references to undeclared entities as
// text, and, given an application, hands undeclared tags and attributes to
// an UnknownMarkupList.
//
// In preformatted elements every line end is kept, as a browser shows it
// (the parser holds and drops none there); "</BR>" is read as "<BR>".
//
// Each of HTML, HEAD, TITLE and BODY is recorded once (by its start tag or
// by implying it); later start tags of a recorded one, and end tags of HTML
// and BODY, are ignored, so the structure is never doubled or closed early.
//
// All of this is HTML's: a document whose rules are another type's
// (rules_are_html) is read as the plain builder reads it, its text as the
// parser gives it and its every element where it stands, so that a name
// HTML also uses (TITLE, P, TABLE) keeps its own type's meaning.  Only the
// questions about undeclared markup stay the loader's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/build/document_builder.h"

class CompiledRules;
class LoaderApplication;
class UnknownMarkupList;
struct NonSgmlRegion;

class HtmlLoader : public DocumentBuilder {
 public:
  explicit HtmlLoader(LoaderApplication* application = nullptr);
  ~HtmlLoader() override;
  const char* className() override { return "HtmlLoader"; }

  // The text is a fragment: no HTML/HEAD/TITLE/BODY structure is implied.
  void setFragment(bool on) { fragment_ = on; }
  bool fragment() const { return fragment_; }
  // Set whenever the loader implied a tag or omitted an end tag.
  static bool htmlTagsInferred();

  // What reading changed in the markup as it was written, noted while
  // asked for (markup a person has just edited, who must hear of it): an
  // end tag that closes nothing open and is dropped, and an element ended
  // before its end tag or started without its start tag where the rules
  // require that tag (text typed between two cells ends the table there,
  // and the cell after it starts another).  Each change with the input
  // offset where the parser stood, in reading order.
  struct MarkupChange {
    long offset = 0;
    std::string text;
  };
  void setNotingChanges(bool on) { notingChanges_ = on; }
  const std::vector<MarkupChange>& markupChanges() const { return changes_; }
  UnknownMarkupList* unknownMarkup() const { return unknown_.get(); }

  int loadRulesForDoctype(const char* name, const char* publicId, const char* systemId) override;
  void characterReference(int character, int isFunctionName, const char* text, int referenceEnd) override;
  void startElement(ElementIndex element, AttributeSpecList* attributes) override;
  void separatorText(const char* text) override;
  void processingInstruction(const char* text) override;
  void comment() override;
  void commentText(const char* text) override;
  void closeCurrentElement() override;
  ElementIndex impliedStartTag(ElementIndex element) override;
  int canOmitEndTag(ElementIndex element) override;
  ElementIndex impliedContainer(ElementIndex element) override;
  int ignoreStartTag(ElementIndex element) override;
  int ignoreEndTag(ElementIndex element) override;
  int filterError(int error) override;
  EntityDescription* entityReference(EntityDescription* entity, int referenceEnd) override;
  void beginParse() override;
  void readStreamInput() override;
  int prescanMarkup() override;
  bool watchesTokens() override;
  bool keepsPreformattedLineEnds() const override { return true; }
  void appendText(const char* text, std::int32_t length) override;

 private:
  enum Id : int { LI, UL, OL, TABLE, CAPTION, NVTBODY, TBODY, THEAD, TFOOT, ROWS, TR, TD, TH, APPLET, OBJECT, P,
                  BLOCKQUOTE, FORM, IMG, BR, kIdCount };
  enum Structure : int { kHtml, kHead, kTitle, kBody, kStructureCount };

  // Whether the document's rules are HTML's; decided again when the rules
  // change (a DOCTYPE loads them during the parse).
  bool htmlRules();
  // The parser's HTML reading (comments, CDATA ends, kept record ends),
  // on or off.
  void setHtmlParsing(bool on);

  void lookUpIds();
  int id(Id which) const { return ids_[which]; }
  int currentElement() const;
  bool currentOrAncestorIs(int element) const;
  bool currentOrAncestorIn(std::initializer_list<int> elements) const;
  void buildLists();
  bool isTextLevel(int element);
  bool preformattedContext();
  bool preformattedAt(DocNode* node);
  bool ownPreformatted(DocNode* node) const;
  // Whether the nearest preformatted element around the insertion point
  // excludes the element (IMG, FONT, SUB ... from PRE).
  bool excludedByPreformatted(int element);
  // The text from i on with its white space collapsed; lastSpace and
  // cellStart as they stand before the text.
  void appendCollapsed(const char* text, std::int32_t length, std::int32_t i, bool lastSpace, bool cellStart);
  bool spaceBeforePoint() const;
  void appendRaw(const std::string& text) { DocumentBuilder::appendText(text.data(), static_cast<std::int32_t>(text.size())); }
  ElementIndex impliedStructure(ElementIndex element);
  // A TBODY after rows that stand directly in the open TABLE (whose first
  // TBODY's start tag was omitted): those rows go into a TBODY of their
  // own, so that the TBODY follows it in the same table; false when there
  // are none or the table's rules would not take the TBODY after them.
  bool groupBareRowsBefore(int group);
  // Whether a TBODY is taken in the open TABLE as it stands (after
  // groupBareRowsBefore): nothing is ended or implied for it.
  bool groupTakenHere(int element);
  void copyRegionUntilNextComment();
  // The parts of impliedStartTag and ignoreEndTag that decide; the
  // overrides note what the decisions change.
  ElementIndex impliedHtmlStartTag(ElementIndex element);
  int canOmitHtmlEndTag(ElementIndex element);
  int ignoreHtmlEndTag(ElementIndex element);
  // Whether the rules let the element's start (or end) tag be left out.
  bool tagOmissible(int element, bool endTag);
  void noteChange(std::string text);
  void noteSuppliedTag(int element, bool endTag);

  LoaderApplication* application_;
  std::unique_ptr<UnknownMarkupList> unknown_;
  bool idsLookedUp_ = false;
  int structure_[kStructureCount] = {-1, -1, -1, -1};
  int ids_[kIdCount] = {};
  std::vector<bool> textLevel_;  // by element id
  std::vector<bool> preformattedIds_;  // by element id
  std::vector<int> preformatted_;      // the kinds of other nodes (negative ids)
  // The insertion point's path from the root, each node with its answer to
  // preformattedContext: the point moves a level at a time, so most
  // questions are answered by the top entry instead of a walk to the root.
  struct PathEntry {
    DocNode* node;
    bool preformatted;
  };
  std::vector<PathEntry> path_;
  std::vector<DocNode*> pathScratch_;
  std::string collapsed_;  // appendCollapsed's text, kept for its room
  bool listsBuilt_ = false;
  const CompiledRules* rulesSeen_ = nullptr;
  bool html_ = true;
  bool fragment_ = false;
  bool firstBlock_ = true;
  const NonSgmlRegion* region_ = nullptr;
  // The comment declaration being read made a node (a comment or a region):
  // one that made none (an empty declaration, "<!>") still gets its comment.
  bool commentMade_ = false;
  int regionState_ = 0;
  long regionOffset_ = 0;
  std::unique_ptr<std::string> scriptBlock_;
  bool notingChanges_ = false;
  std::vector<MarkupChange> changes_;
};

// The character of an HTML Latin-1 entity name (160 to 255, and lt, gt,
// amp, quot), 0 for other names.
int html_latin1_char_code(const char* name);
