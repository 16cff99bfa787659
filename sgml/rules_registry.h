// RulesRegistry: the program-wide list of loaded rules, and the finding of
// the rules of a document type through the external-identifier map, the
// rules path and, when both fail, the user's choice.
//
// Invariants:
//  - the registry owns every registered CompiledRules; rules with equal
//    identifiers (RulesIdentifier::equals) are registered once and handed
//    to every caller that asks for them;
//  - each record counts the uses taken of its rules; releasing the last
//    use deletes the rules and removes the record; rules registered
//    without a use stay until released once;
//  - rules read from a file carry that file's path as their identifier's
//    file name, and the rules-loaded hook has run for them.
// Rules files are looked up along the rules path (";"-separated folders)
// and only regular files are opened.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sgml/extid_mapping.h"

class CompiledRules;
class EntitySetList;
class FileStream;
class ObjectStream;
class RulesIdentifier;

class RulesRegistry {
 public:
  static constexpr std::uint16_t kNoSlot = 0xFFFF;
  static constexpr int kReportedCandidates = 16;

  // Empty, the map not loaded, the rules path ".".
  RulesRegistry();
  ~RulesRegistry();
  RulesRegistry(const RulesRegistry&) = delete;
  RulesRegistry& operator=(const RulesRegistry&) = delete;

  void loadMapping(const char* fileName) { mapping_.load(fileName); }
  ExtIdMapping& mapping() { return mapping_; }
  // The first candidate file name for the identifiers (the script
  // primitive "extID->filename").
  std::optional<std::string> mapExternalId(const char* publicId, const char* systemId);

  const std::string& rulesPath() const { return rulesPath_; }
  void setRulesPath(const char* list);
  // The extension of the chooser's filter ("*" and it).
  void setRulesExtension(const char* extension) { rulesExtension_ = extension ? extension : ""; }
  // The parent list of every loaded rules' entity sets (the application's).
  void setApplicationSets(EntitySetList* sets) { applicationSets_ = sets; }
  // Runs for rules newly read and registered from a file.
  void setRulesLoadedHook(std::function<void(CompiledRules&)> hook) { rulesLoaded_ = std::move(hook); }

  // The rules for a document type; never null: when nothing is found the
  // user is told and the cancel failure raised.
  CompiledRules* findRulesFile(const char* docTypeName, const char* publicId, const char* systemId, bool takeUse);
  // The rules a saved document names.
  CompiledRules* rulesForIdentifier(const RulesIdentifier& identifier, bool takeUse);
  // The rules of a named rules file (mapped as a system identifier); a file
  // that cannot be found, opened or read raises.
  CompiledRules* rulesFromFile(const char* fileName, bool takeUse);
  // Reads rules from a stream positioned after the versioned header and
  // registers them, or answers the registered rules with an equal
  // identifier.  A damaged file raises.
  CompiledRules* loadFromStream(ObjectStream& stream, const char* path, bool takeUse);

  // Gives back one use; at none left the rules are deleted.  Answers the
  // uses left (0 for rules that are not registered, which are left alone).
  int release(CompiledRules* rules);

  std::uint16_t findLoaded(const RulesIdentifier& identifier) const;
  std::uint16_t findLoadedByIds(const char* docTypeName, const char* publicId, const char* systemId);
  std::uint16_t findLoadedByFile(const char* fileName);
  int useCount(const CompiledRules* rules) const;
  std::uint16_t slotOf(const CompiledRules* rules) const;
  void retainSlot(std::uint16_t slot);
  CompiledRules* slotAt(std::uint16_t slot) const;
  std::size_t count() const { return records_.size(); }

  // The rules path search: the full name of a regular file, or empty.
  std::string findOnRulesPath(const char* name) const;

 private:
  struct Record {
    int uses = 0;
    std::unique_ptr<CompiledRules> rules;
  };

  CompiledRules* answer(std::uint16_t slot, bool takeUse);
  CompiledRules* loadFile(const std::string& path, bool takeUse);
  void reportNotFound(const char* docTypeName, const char* publicId, const char* systemId,
                      const std::vector<std::string>& candidates);

  std::vector<Record> records_;
  ExtIdMapping mapping_;
  std::string rulesPath_ = ".";
  std::string rulesExtension_ = ".qvr";
  EntitySetList* applicationSets_ = nullptr;
  std::function<void(CompiledRules&)> rulesLoaded_;
};

// The program-wide registry, created on first use (after the settings are
// read) from the settings `rules_path`, `rules_ext` and `extid_map`.
RulesRegistry& rules_registry();
// The same as rules_registry().findRulesFile.
CompiledRules* find_rules_file(const char* docTypeName, const char* publicId, const char* systemId, bool takeUse);
// The setting `rules_file` (the rules of documents without a document type).
std::string default_rules_file_name();

struct SgmlDeclRecord;
// Puts compiled rules into the parser for a parse of a document of theirs:
// the SGML declaration (the rules' own, or as the caller adjusted it), the
// element rules, the entity sets loaded, the rules' document type name.
void install_rules_for_parse(CompiledRules& rules, const SgmlDeclRecord& declaration);
// The parser's error for a document whose rules were not found: the
// general one for a named document type, "Document type declaration is
// missing." without one.
void report_rules_not_found(const char* docTypeName);
// The rules file extension of the chooser's filter (`rules_ext`).
std::string rules_file_extension();

// Reads the identifier stored in a rules file whose stream stands after
// the versioned header; the stream is left where it was.  False for an
// invalid header (reported when `report`); damaged data raises.
bool read_stored_rules_identifier(ObjectStream& stream, bool report, RulesIdentifier& identifier);
