// Reading model groups and exception groups from the parser's input.
#include "libnvlocal/format_message.h"
#include "sgml/model_compiler.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// What a failed compile gives back: the automaton tables as they were.
struct TableMarks {
  // Sizes are enough for the rollback only as long as compiling appends to these tables and leaves
  // earlier entries alone.
  std::size_t states, transitions, tagGroups;
};

}  // namespace

// model group: "(" ts* token (ts* connector ts* token)* ts* ")" occurrence?
bool ModelCompiler::parseModelGroup() {
  SgmlParser& p = parser();
  ParserRules& r = rules();
  TableMarks marks{r.states.size(), r.transitions.size(), r.tagGroups.size()};
  // All working state is reset up front, so nothing left by an earlier model, finished or failed,
  // reaches this one.
  nodes_.clear();
  current_ = Nfa{};
  connector_ = ',';
  groups_.clear();
  andStack_.clear();
  andElements_.clear();
  usedAndGroup_ = false;
  tokenCount_ = 0;
  tokensReported_ = false;
  failed_ = false;
  bool ok = p.matchDelimiter(Delim::GRPO) ? parseGroup(true) : false;
  // Nothing opened, counted or marked as failed means that the group never began. A failure
  // further in has already raised tokenCount_ and gets no second message here.
  if (!ok && !failed_ && groups_.empty() && tokenCount_ == 0)
    p.sgmlError(rules_err::kBadContentModel, "Expected a '('.");
  r.tablesChanged();
  if (ok && !failed_) {
    nodes_.clear();
    if (usedAndGroup_ && ambiguityCheck && !r.declaredElements.empty())
      checkStateAmbiguity(r.element(r.declaredElements[0])->modelStart);
    return true;
  }
  r.states.resize(marks.states);
  r.transitions.resize(marks.transitions);
  r.tagGroups.resize(marks.tagGroups);
  r.tablesChanged();
  // groupIndex_ holds positions in tagGroups, so an entry reaching past the mark would point at
  // slots just cut off. With a mark of 10, a group of 3 at 8 ends at 11 and is dropped, while one
  // at 7 ends at 10 and stays.
  std::erase_if(groupIndex_, [&](const auto& entry) {
    return static_cast<std::size_t>(entry.second) + entry.first.size() > marks.tagGroups;
  });
  // These elements may already hold a start state that the resize has removed, so they go back to
  // undeclared.
  for (std::int16_t e : r.declaredElements) r.elements[static_cast<std::size_t>(e)].modelStart = kUndeclaredModel;
  // AND elements of the failed model stay, unreachable and without states.
  for (std::int16_t e : andElements_) r.elements[static_cast<std::size_t>(e)].modelStart = kUndeclaredModel;
  nodes_.clear();
  groups_.clear();
  andStack_.clear();
  current_ = Nfa{};
  return false;
}

// Separators inside a group, with the parameter-entity level they leave.
void ModelCompiler::skipSeparators(int& level, const char* after) {
  SgmlParser& p = parser();
  // The caller keeps one balance for its whole group. Below zero, an entity that was open before
  // the group has ended; this is reported, but the caller is not told to stop.
  level += p.groupSeparatorLevel(true);
  if (level >= 0) return;
  if (after)
    p.sgmlError(sgml_err::kBadEntityEndInSeparators,
                format_message_string("An entity cannot end as part of the separators following a %1$s", {after}));
  else
    p.sgmlError(sgml_err::kBadEntityEndInSeparators, "An entity which started outside the model group has ended.");
}

int ModelCompiler::readOccurrence() {
  SgmlParser& p = parser();
  if (p.matchDelimiter(Delim::OPT)) return '?';
  if (p.matchDelimiter(Delim::REP)) return '*';
  if (p.matchDelimiter(Delim::PLUS)) return '+';
  return 0;
}

// Looks without consuming: the matched delimiter is pushed back, so parseGroup can compare it with
// the group's first connector before taking it. An answer of 0 ends parseGroup's loop.
int ModelCompiler::peekConnector() {
  SgmlParser& p = parser();
  for (auto [role, connector] : {std::pair{Delim::AND, '&'}, std::pair{Delim::SEQ, ','}, std::pair{Delim::OR, '|'}}) {
    if (!p.matchDelimiter(role)) continue;
    p.pushBackString(p.delimiter(role));
    return connector;
  }
  return 0;
}

// The outermost group counts as the first token.
bool ModelCompiler::countToken() {
  SgmlParser& p = parser();
  // For (a,(b|c)) the count is 5: the outer group, a, the inner group, b and c. Past the limit the
  // count goes on rising, but the error is given once per model and the answer stays true.
  if (++tokenCount_ <= p.quantity(Quantity::GRPGTCNT) || tokensReported_) return true;
  tokensReported_ = true;
  p.sgmlError(rules_err::kTooManyTokens,
              format_message_string("The total of all tokens in a model group cannot exceed %1$d (GRPGTCNT). The "
                                    "value of GRPGTCNT can be increased using an SGML Declaration.",
                                    {p.quantity(Quantity::GRPGTCNT)}));
  return true;
}

// After the "(" of a group.
bool ModelCompiler::parseGroup(bool outermost) {
  SgmlParser& p = parser();
  if (!openModelGroup()) return false;
  if (outermost) countToken();
  int level = 0;
  skipSeparators(level, "'('.");
  if (!parseToken()) return false;
  skipSeparators(level, nullptr);
  int kind = 0;
  for (int connector; (connector = peekConnector()) != 0;) {
    if (kind == 0) {
      kind = connector;
      // The first token was compiled before its connector could be seen, so the '&' group is begun
      // late and takes that token as its first member. Later members are added right after their
      // own parseToken.
      if (kind == '&' && (!beginAndGroup() || !addAndMember())) return false;
    } else if (connector != kind) {
      p.sgmlError(rules_err::kMixedConnectors);
      return false;
    }
    p.matchDelimiter(connector == '&' ? Delim::AND : connector == ',' ? Delim::SEQ : Delim::OR);
    // Set again on each round, because a nested group in the previous token may have left its own
    // connector here.
    connector_ = connector;
    skipSeparators(level, "connector.");
    if (!parseToken()) return false;
    if (kind == '&' && !addAndMember()) return false;
    skipSeparators(level, nullptr);
  }
  if (!p.matchDelimiter(Delim::GRPC)) {
    p.sgmlError(rules_err::kBadElementDeclaration, "Expected a connector, or ')' to end the model group.");
    return false;
  }
  // A positive balance means an entity opened inside the group is still open at its ")". That
  // alone does not make the group fail here.
  if (level > 0) p.sgmlError(sgml_err::kEntityEndOutsideGroup);
  if (kind == '&' && !finishAndGroup()) return false;
  return closeModelGroup(readOccurrence()) && !failed_;
}

// token: "(" group | "#PCDATA" | name occurrence?
bool ModelCompiler::parseToken() {
  SgmlParser& p = parser();
  countToken();
  if (p.matchDelimiter(Delim::GRPO)) return parseGroup(false);
  if (p.matchDelimiter(Delim::RNI)) {
    std::string keyword;
    p.readKeyword(keyword);
    if (keyword != "PCDATA") {
      p.sgmlError(rules_err::kBadContentModel, format_message_string("Expected #PCDATA but got \"#%1$s\".", {keyword}));
      return false;
    }
    // No occurrence indicator is read here, so (#PCDATA*) stops at the check for ")", while
    // (#PCDATA)* is accepted because parseGroup reads the indicator after the group.
    return addPcdataToken();
  }
  if (p.matchDelimiter(Delim::DTGO)) {
    p.sgmlError(rules_err::kDataTag);
    return false;
  }
  std::string name;
  if (p.readName(name, p.namecaseGeneral()) == 0) {
    p.sgmlError(rules_err::kMissingElement);
    return false;
  }
  return addModelToken(name, readOccurrence()) && !failed_;
}

void ModelCompiler::setExclusions() { parseException(rules().exclusions, true); }
void ModelCompiler::setInclusions() { parseException(rules().inclusions, false); }

// One list shared by every declared element; indexes are 16-bit.
bool ModelCompiler::parseException(std::vector<std::int16_t>& table, bool exclusions) {
  SgmlParser& p = parser();
  int count = p.parseNameGroup(p.namecaseGeneral());
  if (count == 0) return false;
  ParserRules& r = rules();
  // Start positions must fit a signed 16-bit index, and the 1 is for the terminator. A table of
  // 32760 can take 6 more names (32767 in all), but 7 are refused before anything is written.
  if (table.size() + static_cast<std::size_t>(count) + 1 > 0x7FFF) {
    p.sgmlError(sgml_err::kOutOfMemory, "Couldn't allocate Exceptions (in growExceptions).");
    return false;
  }
  std::int16_t start = static_cast<std::int16_t>(table.size());
  std::vector<std::string> names = p.groupNames();
  for (const std::string& name : names) {
    int element = r.lookupOrCreateElement(name);
    if (element >= 0) table.push_back(static_cast<std::int16_t>(element));
  }
  table.push_back(-1);
  // The list is stored once and shared by its start. Two names added to a table of 5 fill slots 5
  // and 6, slot 7 gets the -1 that ends the list, and each declared element receives 5.
  for (std::int16_t e : r.declaredElements) {
    ElementRecord& record = r.elements[static_cast<std::size_t>(e)];
    (exclusions ? record.exclusions : record.inclusions) = start;
  }
  return true;
}
