// A small set of rules tables, written by the rules-file writers into a
// scratch file, for the rules-file tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sgml/entity_set_table.h"
#include "sgml/rules_file.h"

struct SampleRules {
  SampleRules();
  RulesFileSource source();

  SgmlDeclaration declaration;
  ElementSection elements;
  NotationTable notations;
  EntitySetTable latin;
  EntitySetTable symbols;
  EntitySetTable parameters;
  RulesIdentifier identifier;
};

// A scratch file removed with the object.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& stem);
  ~ScratchFile();
  const std::string& path() const { return path_; }
  std::string bytes() const;
  void setBytes(const std::string& bytes) const;

 private:
  std::string path_;
};

// Writes the sample into `file`, the editor's type or the bare level.
void writeSample(SampleRules& rules, const ScratchFile& file, bool editorType = true, int level = 2);
