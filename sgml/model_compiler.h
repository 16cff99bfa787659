// ModelCompiler: compiles the model groups of ELEMENT declarations into
// the automaton tables of the parser's rules (states, transitions, tag
// groups), and reads their exception groups.
//
// A model group becomes an NFA by the usual constructions for `,` `|` and
// the occurrence indicators, then a DFA by subset construction.  An AND
// group is compiled member by member into separate automata and stands in
// the enclosing model as an anonymous element of declared content 7 whose
// states list the members' start states.
//
// Invariants:
//  - NFA nodes live in one arena for the whole declaration; an NFA is
//    {head, tail}; the tail is its only final node and the head has no
//    incoming edge, so `,` can merge B's head into A's tail.  Second edges
//    are always epsilon.
//  - Every state records the one element required next in it, found by
//    following only "keep" edges (edges every path must take).
//  - State sets are in ascending node order, so equal sets compare equal.
//  - A compile either completes or leaves the tables as they were before
//    the declaration (the declared elements are then left undeclared).
//  - State, transition and tag-group indexes stay within 16 bits: a model
//    that would pass them, or whose DFA would have more states than its NFA
//    has nodes, is error 198 ("Too many states in content model ...").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ParserRules;
class SgmlParser;

class ModelCompiler {
 public:
  static constexpr int kMaxAndNesting = 31;

  // Ambiguity checks (error 91); off unless a host turns them on.
  bool ambiguityCheck = false;
  // An AND group has been compiled since the last reset (format level 2).
  bool andGroupCompiled = false;

  // Clears the work state and the AND-group flag (parser reset).
  void reset();

  // Reads "(" model group ")" occurrence? from the parser's input and
  // compiles it for the declared elements of the rules; false when an
  // error stopped the compile (the tables are then as before).
  bool parseModelGroup();
  // "-(" names ")" and "+(" names ")" after the "-" or "+": the exception
  // lists of the declared elements.
  void setExclusions();
  void setInclusions();

  // Cuts the automaton tables down to their used sizes; frees them.
  void trimAutomatonTables();
  void freeAutomatonTables();

  static int isConnector(int c) { return c == '&' || c == ',' || c == '|' ? c : 0; }
  static int isOccurrence(int c) { return c == '*' || c == '+' || c == '?' ? c : 0; }
  static bool isAscii(int c) { return c >= 0 && c < 128; }

 private:
  struct Node {
    int out1 = -1;
    std::int16_t label1 = -1;  // element, -2 #PCDATA, -1 epsilon
    int out2 = -1;             // always epsilon
    bool keep1 = false;
    bool keep2 = false;
  };
  struct Nfa {
    int head = -1;
    int tail = -1;
    bool empty() const { return head < 0; }
  };
  struct Group {
    Nfa saved;
    int savedConnector;
  };
  struct SetEntry {
    int node;
    bool required;
  };
  using StateSet = std::vector<SetEntry>;

  SgmlParser& parser() const;
  ParserRules& rules() const;
  // model_compiler_parse.cpp
  bool parseGroup(bool outermost);
  bool parseToken();
  bool parseException(std::vector<std::int16_t>& table, bool exclusions);
  void skipSeparators(int& level, const char* after);
  int readOccurrence();
  int peekConnector();
  bool countToken();
  // model_compiler.cpp: NFA
  int newNode();
  Nfa tokenNfa(int label);
  Nfa applyOccurrence(Nfa nfa, int occurrence);
  bool nfaCat(Nfa& a, Nfa b, int connector);
  bool openModelGroup();
  bool closeModelGroup(int occurrence);
  bool appendToken(int label, int occurrence);
  bool addModelToken(const std::string& name, int occurrence);
  bool addPcdataToken();
  bool beginAndGroup();
  bool addAndMember();
  bool finishAndGroup();
  // model_compiler_dfa.cpp
  struct Subsets;  // the states of one subset construction
  int buildContentDfa(Nfa nfa);
  bool emitState(Subsets& subsets, std::size_t state);
  void listGraph(Nfa nfa, std::vector<int>& graph) const;
  StateSet closure(StateSet seed);
  int requiredOf(const StateSet& set) const;
  bool emitTransition(int firstOfState, int symbol, int target);
  void closeTagGroup();
  bool tooManyStates();
  void checkSetAmbiguity(const StateSet& set);
  void firstElements(int state, std::vector<int>& out, int depth) const;
  void checkAndAmbiguity(int andElement);
  void checkStateAmbiguity(int start);
  void reportAmbiguous(int element);

  std::vector<Node> nodes_;
  Nfa current_;
  int connector_ = ',';
  std::vector<Group> groups_;
  std::vector<std::vector<std::int32_t>> andStack_;
  std::vector<std::int16_t> andElements_;  // made by this declaration
  bool usedAndGroup_ = false;
  int tokenCount_ = 0;
  bool tokensReported_ = false;
  bool failed_ = false;
  std::string declaredName_;
  // Closure work marks, by node: the walk and set epochs.
  std::vector<unsigned> visited_;
  std::vector<unsigned> inSet_;
  std::vector<char> requiredMark_;
  std::vector<int> sortedGraph_;  // the model's nodes in ascending order
  unsigned epoch_ = 0;
  // Tag groups kept so far, by content: identical groups are stored once.
  std::map<std::vector<std::int16_t>, int> groupIndex_;
  bool groupOpen_ = false;
};
