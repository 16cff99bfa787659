// Builds small rule tables for content-model tests and drives the matcher
// with element sequences, recording the events it reports.
#pragma once

#include <string>
#include <vector>

#include "tests/sgml/sgml_test_host.h"

struct ElementSpec {
  const char* name;
  const char* model;  // "(...)" or CDATA, RCDATA, ANY, EMPTY
  const char* omit;   // "--", "-O", "O-", "OO"
  const char* inclusions = nullptr;  // "(a|b)"
  const char* exclusions = nullptr;
};

class RulesTestHost : public SgmlTestHost {
 public:
  // A parser with OMITTAG as asked, NAMELEN 72, larger GRPLVL, GRPGTCNT and TAGLVL as
  // given (0: the reference values).
  explicit RulesTestHost(bool strict = true, bool omittag = true, int filterAnswer = kFilterReport,
                         int grplvl = 0, int grpgtcnt = 0);
  ~RulesTestHost();

  // Declares the elements in order; false when an error was reported.
  bool declare(const std::vector<ElementSpec>& elements);
  // Compiles one model for one element; its start state, or -1.
  int compile(const char* element, const char* model);
  int index(const char* name);

  // Runs a script of matcher calls, space separated:
  //   +x  open x        -x  end tag for x      -   end tag for the current element
  //   #   one character of text                =x  open x as an instance parser would,
  //                                                implying start tags and omitting end tags
  //   =#  text the same way                    .   close what is open at the end
  // and answers the events: "<x", ">x", "#", "E3:x" (content error), "W2" ...
  std::string drive(const std::string& script);

  static RulesTestHost* active;
  std::vector<std::string> events;

 private:
  void feed(int element);
  void finish();
};
