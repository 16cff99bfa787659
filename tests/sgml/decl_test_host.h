// A parser host for declaration and prolog tests: the recording host plus
// a small entity manager behind the entity-manager hooks (first definition
// wins; external texts read through the map and search-path hooks), and a
// record of the definitions, comments and rules requests it saw.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/sgml/sgml_test_host.h"

struct DefinedEntity {
  std::string name;
  bool parameter = false;
  int kind = 0;
  std::string text;
  std::string publicId;
  std::string systemId;
  std::string notation;
  EntityDescription description;
};

struct RulesRequest {
  bool hasName;
  std::string name;
  std::string publicId;
  std::string systemId;
};

class DeclTestHost : public SgmlTestHost {
 public:
  // `compiledRules`: what isCompiledRules answers (-1 keeps the default).
  // `ownEntities`: the recording entity manager; else the parser's own.
  explicit DeclTestHost(bool strict = true, int filterAnswer = kFilterReport | kFilterAbort, int compiledRules = 0,
                        bool ownEntities = true);
  ~DeclTestHost();

  // Parses `text` as declarations up to its end; false when abandoned.
  bool subset(const std::string& text);
  // Parses `text` as a document's prolog (after an optional SGML
  // declaration); false when abandoned.
  bool prolog(const std::string& text);

  const DefinedEntity* entity(const std::string& name, bool parameter = false) const;
  int element(const char* name);

  static DeclTestHost* active;
  std::vector<std::pair<std::string, bool>> order;  // definitions in order
  std::map<std::pair<std::string, bool>, DefinedEntity> entities;
  std::vector<std::string> comments;
  std::vector<RulesRequest> rulesRequests;
  int compiledRules;
};

// The text of a file, "" when absent.
std::string fileText(const std::string& path);
