/*
 * Builds small element tables through the real model compiler and drives the content-model matcher
 * over them, turning its callbacks into short event texts. The constructor applies a declaration,
 * prepares the element table and hooks in the recording functions; declare or compile then fills
 * the table, and drive runs a script against it. The hooks are plain functions that find the host
 * through the static active pointer, so one host at a time can record. Parser work that may fail
 * goes through run, and the outcome is read from flags or from the error list afterwards.
 */
#include "tests/sgml/rules_test_support.h"

#include <sstream>

#include <gtest/gtest.h>

RulesTestHost* RulesTestHost::active = nullptr;

namespace {

std::string nameOf(int e) {
  // Text is reported as -2, which is no index into the element table, so it is answered before the
  // lookup.
  if (e == -2) return "#";
  return sgml_parser().rules().elementName(e);
}

void onStart(ElementIndex e, AttributeSpecList*) { RulesTestHost::active->events.push_back("<" + nameOf(e)); }
void onEnd(ElementIndex e) { RulesTestHost::active->events.push_back(">" + nameOf(e)); }
void onData(const char*, int) { RulesTestHost::active->events.push_back("#"); }
// Error 3 at element X is recorded as "E3:X". The names come from the element table, where declare
// stores them in upper case.
int onContentError(int error, ElementIndex e) {
  RulesTestHost::active->events.push_back("E" + std::to_string(error) + ":" + nameOf(e));
  return 0;
}

// Whatever is not one of the three keywords counts as EMPTY, a misspelt one included.
int contentCode(const std::string& keyword) {
  if (keyword == "CDATA") return declared::kCdata;
  if (keyword == "RCDATA") return declared::kRcdata;
  if (keyword == "ANY") return declared::kAny;
  return declared::kEmpty;
}

}  // namespace

RulesTestHost::RulesTestHost(bool strict, bool omittag, int filterAnswer, int grplvl, int grpgtcnt)
    : SgmlTestHost(strict, filterAnswer) {
  active = this;
  SgmlParser& p = parser();
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(strict);
  record.omittag = omittag ? 1 : 0;
  // The quantities have to be in the record before it is installed and applied below. A zero
  // argument leaves the default in place.
  record.quantity(Quantity::NAMELEN) = 72;
  if (grplvl) record.quantity(Quantity::GRPLVL) = grplvl;
  if (grpgtcnt) record.quantity(Quantity::GRPGTCNT) = grpgtcnt;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
  p.rules().initElementTable();
  p.contentModel().reset();
  parser_hooks().application.startElement = onStart;
  parser_hooks().application.endElement = onEnd;
  parser_hooks().application.characterData = onData;
  parser_hooks().import.contentError = onContentError;
}

RulesTestHost::~RulesTestHost() {
  // Every test that uses this host also checks the element table here, before the parse is ended.
  EXPECT_TRUE(parser().rules().checkIntegrity());
  parser().sgmlEndParse();
  active = nullptr;
}

int RulesTestHost::index(const char* name) { return parser().rules().defaultElementIndex(name, false); }

int RulesTestHost::compile(const char* element, const char* model) {
  SgmlParser& p = parser();
  std::string name = element;
  SgmlParser::upperCaseString(name);
  p.rules().declareElements({name});
  input(model);
  // Stays false when run is left early by a failure, so -1 covers both a rejected model and a
  // raised error.
  bool ok = false;
  run([&] { ok = p.modelCompiler().parseModelGroup(); });
  return ok ? p.rules().element(index(name.c_str()))->modelStart : -1;
}

bool RulesTestHost::declare(const std::vector<ElementSpec>& elements) {
  SgmlParser& p = parser();
  // Errors left by earlier calls are not held against this one.
  std::size_t before = errors.size();
  for (const ElementSpec& spec : elements) {
    std::string name = spec.name;
    SgmlParser::upperCaseString(name);
    p.rules().declareElements({name});
    std::string omit = spec.omit ? spec.omit : "--";
    // Bit 1 is for the start tag and bit 2 for the end tag: "-O" gives 2, "OO" gives 3, and a null
    // omit gives 0. The call names no element; like the other setters here it works on the one
    // just declared, so declareElements has to come first.
    p.rules().setMinimisation((omit[0] == 'O' ? 1 : 0) | (omit[1] == 'O' ? 2 : 0));
    if (spec.model[0] == '(') {
      input(spec.model);
      run([&] { p.modelCompiler().parseModelGroup(); });
    } else {
      p.rules().setDeclaredContent(contentCode(spec.model));
    }
    if (spec.exclusions) {
      input(spec.exclusions);
      run([&] { p.modelCompiler().setExclusions(); });
    }
    if (spec.inclusions) {
      input(spec.inclusions);
      run([&] { p.modelCompiler().setInclusions(); });
    }
  }
  // The first element in the list becomes the document type, so the order of the specifications
  // matters.
  p.rules().documentTypeName = elements.empty() ? "" : elements[0].name;
  SgmlParser::upperCaseString(p.rules().documentTypeName);
  return errors.size() == before;
}

// What an instance parser does with a start tag or text it has read.
void RulesTestHost::feed(int element) {
  ContentModel& cm = parser().contentModel();
  for (int guard = 0; guard < 50; ++guard) {
    // Text is matched as data is (nothing open: no match); elements ask
    // whether they may start here.
    bool allowed = element == kPcdataTag && cm.stack().empty() ? false : cm.isAllowedHere(element);
    if (allowed) break;
    int implied = parser().callHook(parser_hooks().import.impliedStartTag, static_cast<ElementIndex>(element));
    if (implied >= 0) {
      cm.openElement(implied, nullptr, false, false);
      cm.lastEventImpliedStart = true;
      continue;
    }
    if (!cm.stack().empty() &&
        parser().callHook(parser_hooks().import.canOmitEndTag, static_cast<ElementIndex>(element))) {
      cm.closeElementsForEndTag(-1);
      continue;
    }
    break;
  }
  // Reached also when nothing more could be implied or omitted. The element or text is then passed
  // on anyway, so that the matcher itself reports the content error.
  if (element == kPcdataTag)
    cm.textTransition('x');
  else
    cm.openElement(element, nullptr, false, false);
  cm.lastEventImpliedStart = false;
}

void RulesTestHost::finish() {
  ContentModel& cm = parser().contentModel();
  for (int guard = 0; guard < 50 && !cm.stack().empty(); ++guard) cm.closeElementsForEndTag(-1);
}

std::string RulesTestHost::drive(const std::string& script) {
  SgmlParser& p = parser();
  ContentModel& cm = p.contentModel();
  events.clear();
  questions.clear();
  std::istringstream in(script);
  std::string op;
  run([&] {
    while (in >> op) {
      std::string name = op.substr(1);
      SgmlParser::upperCaseString(name);
      // The exact forms are tested before the prefixes, because "-" and "=#" also begin with
      // characters that the later branches accept.
      if (op == "#") {
        cm.textTransition('x');
      } else if (op == "-") {
        cm.closeElementsForEndTag(-1);
      } else if (op == ".") {
        finish();
      } else if (op == "=#") {
        feed(kPcdataTag);
      } else if (op[0] == '+') {
        cm.openElement(index(name.c_str()), nullptr, false, false);
      } else if (op[0] == '=') {
        feed(index(name.c_str()));
      } else if (op[0] == '-') {
        int e = index(name.c_str());
        cm.closeElementsForEndTag(e);
        // One end tag may have to close several open elements; pendingEndTag holds the tag still
        // to be dealt with and is -1 when none is left.
        for (int guard = 0; guard < 50 && cm.pendingEndTag != -1; ++guard) cm.closeElementsForEndTag(cm.pendingEndTag);
      }
    }
  });
  std::string out;
  for (const std::string& e : events) out += (out.empty() ? "" : " ") + e;
  // Questions are kept apart from the events, so their marks come at the end, whenever they were
  // asked: events "<A" and "#" with one question give "<A # W".
  for (int q = 0; q < static_cast<int>(questions.size()); ++q) out += " W";
  return out;
}
