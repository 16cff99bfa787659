/*
 * Finds, loads and shares compiled rules, and prepares the parser for them. A request first looks
 * for rules already in records_, then tries files, and as a last resort asks the user. The loading
 * routes meet in loadFromStream, which either registers what it read or hands out the registered
 * rules with an equal identifier. A slot is an index into records_, so it holds good until a
 * record is removed. Callers that take a use must give it back through release; a pointer obtained
 * without one is borrowed. The functions at the end create the one shared registry and connect it
 * to the settings and the parser.
 */
#include "sgml/rules_registry.h"

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_file_io.h"
#include "sgml/rules_header.h"
#include "sgml/script_settings.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"
#include "sgml/user_extensions.h"

namespace {

// Turns an empty identifier into null, so that the mapping sees a missing identifier in one form.
const char* or_null(const char* text) { return text && *text ? text : nullptr; }

FileStream* open_rules_stream(const std::string& path, bool raise) {
  // Passes 1001 and 1002 as the format types, the ones used by the editor's files.
  return open_versioned_file(path.c_str(), kRulesFileType, kRulesRelease, kRulesTypeBase + 1, kRulesTypeBase + 2,
                             kRulesMachine, raise);
}

// Opens without leaving a failure behind; null when it cannot.
std::unique_ptr<FileStream> open_rules_quietly(const std::string& path) {
  std::unique_ptr<FileStream> file;
  // When opening fails, the handler clears the pending failure and file stays null, so the caller
  // can go on to another name.
  catch_frame([&] { file.reset(open_rules_stream(path, false)); }, [] { set_pending_failure(nullptr); });
  return file;
}

std::string quoted_or_unspecified(const char* format, const char* unspecified, const char* text) {
  return text && *text ? format_message_string(format, {text}) : std::string(unspecified);
}

}  // namespace

bool read_stored_rules_identifier(ObjectStream& stream, bool report, RulesIdentifier& identifier) {
  std::int64_t start = stream.tell();
  RulesHeader header;
  if (!readRulesHeader(stream, report, header)) {
    stream.seek(start);
    return false;
  }
  // The four bytes asked for are the block length that RulesIdentifier::read takes first.
  if (!rules_io::seekInside(stream, header.offset(RulesSection::RulesId), 4)) return false;
  identifier.read(stream);
  // read answers the stream and not a result, so the pending failure is the way to learn that the
  // block was refused.
  if (failure_pending()) return false;
  // Going back to the header lets rulesFromFile pass the same stream on to loadFromStream.
  stream.seek(start);
  return true;
}

RulesRegistry::RulesRegistry() = default;

RulesRegistry::~RulesRegistry() {
  // The extension data is dropped while the rules still exist, because the call takes their
  // address.
  for (Record& record : records_) forget_user_extension_base(record.rules.get());
  records_.clear();
}

std::optional<std::string> RulesRegistry::mapExternalId(const char* publicId, const char* systemId) {
  // The mapping takes the system identifier first, the reverse of this method's own order.
  return mapping_.firstCandidate(or_null(systemId), or_null(publicId));
}

void RulesRegistry::setRulesPath(const char* list) { rulesPath_ = list && *list ? list : "."; }

std::string RulesRegistry::findOnRulesPath(const char* name) const {
  if (!name || !*name) return std::string();
  std::string wanted = to_slashes(name);
  const std::string list = program_files_list(rulesPath_.c_str());
  // The test for a regular file keeps a folder with the wanted name from counting as a match.
  const char* found = find_file_on_path(wanted.c_str(), list.c_str(),
                                        [](const char* path) { return is_regular_file(path); });
  return found ? std::string(found) : std::string();
}

CompiledRules* RulesRegistry::answer(std::uint16_t slot, bool takeUse) {
  // Without takeUse the count stays as it is, and the rules may go as soon as the other holders
  // release theirs.
  if (takeUse) retainSlot(slot);
  return slotAt(slot);
}

CompiledRules* RulesRegistry::loadFile(const std::string& path, bool takeUse) {
  std::unique_ptr<FileStream> file(open_rules_stream(path, true));
  if (!file) return nullptr;
  return loadFromStream(*file, path.c_str(), takeUse);
}

CompiledRules* RulesRegistry::loadFromStream(ObjectStream& stream, const char* path, bool takeUse) {
  auto rules = std::make_unique<CompiledRules>(applicationSets_);
  if (!rules->readFromStream(stream)) return nullptr;  // reported and raised
  // The identifier comes out of the file, so the rules are read in full before a twin can be
  // found. If there is one, the fresh copy is deleted on return and the registered rules are
  // answered.
  std::uint16_t slot = findLoaded(rules->identifier());
  if (slot != kNoSlot) return answer(slot, takeUse);
  // The address is taken before the move and stays good when records_ grows, since the vector
  // moves the owning pointers and not the rules.
  CompiledRules* added = rules.get();
  // Registered before the hook runs, so code called from the hook can find the rules here. Without
  // takeUse the count starts at 0.
  records_.push_back(Record{takeUse ? 1 : 0, std::move(rules)});
  if (path) {
    // Changing the name does not disturb the search for twins, as equals ignores file names. A
    // null path skips both the name and the hook.
    added->identifier().setFileName(path);
    // Rules whose set-up fails (the person declines to make their display
    // options) are not kept: a later load asks again.
    AppFail* failed = nullptr;
    // The failure is detached so that the clean-up runs with none pending; it is raised again
    // afterwards.
    if (rulesLoaded_) catch_frame([&] { rulesLoaded_(*added); }, [&] { failed = detach_pending_failure(); });
    if (failed) {
      forget_user_extension_base(added);
      // The slot is looked up again because the hook may have changed the list.
      records_.erase(records_.begin() + slotOf(added));
      raise_failure(failed);
      return nullptr;
    }
  }
  return added;
}

CompiledRules* RulesRegistry::findRulesFile(const char* docTypeName, const char* publicId, const char* systemId,
                                            bool takeUse) {
  publicId = or_null(publicId);
  systemId = or_null(systemId);
  // Checks the stored identifiers of the candidate files first, which avoids compiling in rules
  // that are already loaded.
  std::uint16_t slot = findLoadedByIds(docTypeName, publicId, systemId);
  if (slot != kNoSlot) return answer(slot, takeUse);

  std::vector<std::string> candidates;
  for (auto c = mapping_.firstCandidate(systemId, publicId); c; c = mapping_.nextCandidate(systemId, publicId)) {
    // Only the first 16 names are kept for the report, but the search goes on through the rest.
    if (candidates.size() < kReportedCandidates) candidates.push_back(*c);
    std::string path = findOnRulesPath(c->c_str());
    // The first candidate present on the path decides. If it fails to load, its null is returned
    // and no further candidate is tried.
    if (!path.empty()) return loadFile(path, takeUse);
  }
  std::string chosen;
  // With the extension ".qvr" the filter is "*.qvr".
  std::string filter = "*" + rulesExtension_;
  if (choose_rules_file(filter.c_str(), rulesPath_.c_str(), docTypeName, publicId, systemId, chosen)) {
    // The chosen name passes through the same search and regular-file test as a mapped one; if it
    // is not found, the report below follows.
    std::string path = findOnRulesPath(chosen.c_str());
    if (!path.empty()) return loadFile(path, takeUse);
  }
  reportNotFound(docTypeName, publicId, systemId, candidates);
  raise_failure(&cancel_failure());
  return nullptr;
}

void RulesRegistry::reportNotFound(const char* docTypeName, const char* publicId, const char* systemId,
                                   const std::vector<std::string>& candidates) {
  std::string name = quoted_or_unspecified("DocType Name: \"%1$s\"", "DocType Name: (not specified)", docTypeName);
  std::string pub = quoted_or_unspecified("Public ID: \"%1$s\"", "Public ID: (not specified)", publicId);
  std::string sys = quoted_or_unspecified("System ID: \"%1$s\"", "System ID: (not specified)", systemId);
  const char* question[] = {"Could not find or open rules with", name.c_str(), pub.c_str(), sys.c_str(), nullptr};
  // An answer of 0 ends the report here; another answer leads to the longer list with the path,
  // the map file and the names tried.
  if (ask_want_to_cancel(question, "OK", "More...") == 0) return;
  std::string path = format_message_string("Using rules file path: \"%1$s\"", {rulesPath_.c_str()});
  std::string map = format_message_string("and external identifier mapping file: \"%1$s\"",
                                          {mapping_.fileName().c_str()});
  // The list holds bare pointers, so the strings above and candidates must outlive the alert.
  std::vector<const char*> lines = {"Looking for rules file with", name.c_str(), pub.c_str(), sys.c_str(),
                                    path.c_str(), map.c_str(), "Mapped name searched for:"};
  for (const std::string& c : candidates) lines.push_back(c.c_str());
  lines.push_back(nullptr);
  show_info_alert(lines.data());
}

CompiledRules* RulesRegistry::rulesForIdentifier(const RulesIdentifier& identifier, bool takeUse) {
  std::uint16_t slot = findLoaded(identifier);
  if (slot != kNoSlot) return answer(slot, takeUse);
  // The recorded file name comes before the identifiers. It is opened quietly, so a moved or
  // unreadable file falls through to the search by identifiers. Once it is open, a failure while
  // reading is final.
  std::string path = findOnRulesPath(identifier.fileName());
  if (!path.empty()) {
    if (auto file = open_rules_quietly(path)) return loadFromStream(*file, path.c_str(), takeUse);
  }
  return findRulesFile(identifier.docTypeName(), identifier.publicId(), identifier.systemId(), takeUse);
}

CompiledRules* RulesRegistry::rulesFromFile(const char* fileName, bool takeUse) {
  // A name without a mapping stands for itself.
  std::string mapped = mapping_.firstCandidate(or_null(fileName), nullptr).value_or(fileName ? fileName : "");
  std::string path = findOnRulesPath(mapped.c_str());
  std::unique_ptr<FileStream> file;
  if (!path.empty()) file = open_rules_quietly(path);
  if (!file) {
    // The second try uses the last part of the name: "lib/book.qvr" is looked for again as
    // "book.qvr". This time opening raises, as there is no further fallback.
    std::string last = file_name_part(to_slashes(mapped).c_str());
    path = findOnRulesPath(last.c_str());
    if (path.empty()) {
      raise_failure(new FileError(FileError::OpenRead, mapped.c_str(), FileError::NoFileFound));
      return nullptr;
    }
    file.reset(open_rules_stream(path, true));
    if (!file) return nullptr;
  }
  RulesIdentifier stored;
  // Reading just the identifier is enough to recognise rules already loaded, and spares a full
  // read of the file.
  if (!read_stored_rules_identifier(*file, true, stored)) return nullptr;  // reported and raised
  std::uint16_t slot = findLoaded(stored);
  if (slot != kNoSlot) return answer(slot, takeUse);
  return loadFromStream(*file, path.c_str(), takeUse);
}

int RulesRegistry::release(CompiledRules* rules) {
  std::uint16_t slot = slotOf(rules);
  if (slot == kNoSlot) return 0;
  Record& record = records_[slot];
  // Rules registered without a use go from 0 to -1 here and so are removed by their first release.
  // With two uses, the first release answers 1 and keeps them.
  if (--record.uses > 0) return record.uses;
  forget_user_extension_base(rules);
  // Erasing deletes the rules and moves later records down by one, so slots obtained earlier may
  // now name other rules.
  records_.erase(records_.begin() + slot);
  return 0;
}

std::uint16_t RulesRegistry::findLoaded(const RulesIdentifier& identifier) const {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].rules->identifier().equals(identifier)) return static_cast<std::uint16_t>(i);
  return kNoSlot;
}

std::uint16_t RulesRegistry::findLoadedByIds(const char* /*docTypeName*/, const char* publicId,
                                             const char* systemId) {
  publicId = or_null(publicId);
  systemId = or_null(systemId);
  RulesIdentifier stored;
  bool read = false;
  // The first candidate whose identifier can be read ends the search, even if its rules turn out
  // not to be loaded. The document type name plays no part.
  for (auto c = mapping_.firstCandidate(systemId, publicId); c && !read;
       c = mapping_.nextCandidate(systemId, publicId)) {
    std::string path = findOnRulesPath(c->c_str());
    if (path.empty()) continue;
    catch_frame(
        [&] {
          std::unique_ptr<FileStream> file(open_rules_stream(path, false));
          read = file && read_stored_rules_identifier(*file, false, stored);
        },
        [&] {
          // A candidate that fails to open or read is passed over without trace, so the next one
          // gets its turn.
          read = false;
          set_pending_failure(nullptr);
        });
  }
  return read ? findLoaded(stored) : kNoSlot;
}

std::uint16_t RulesRegistry::findLoadedByFile(const char* fileName) {
  std::string path = findOnRulesPath(fileName);
  if (path.empty()) {
    raise_failure(new FileError(FileError::OpenRead, fileName, FileError::NoFileFound));
    return kNoSlot;
  }
  std::unique_ptr<FileStream> file(open_rules_stream(path, true));
  RulesIdentifier stored;
  if (!file || !read_stored_rules_identifier(*file, false, stored)) return kNoSlot;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const RulesIdentifier& id = records_[i].rules->identifier();
    // Both the path and the identifier must agree. A copy under another name does not match, nor
    // does a file whose identifier has changed since it was loaded.
    if (std::string(id.fileName()) == path && id.equals(stored)) return static_cast<std::uint16_t>(i);
  }
  return kNoSlot;
}

int RulesRegistry::useCount(const CompiledRules* rules) const {
  std::uint16_t slot = slotOf(rules);
  // The answer 0 covers both unregistered rules and rules registered without a use; slotOf tells
  // them apart.
  return slot == kNoSlot ? 0 : records_[slot].uses;
}

std::uint16_t RulesRegistry::slotOf(const CompiledRules* rules) const {
  // Compares addresses, not identifiers, so a separate copy with an equal identifier is not found.
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].rules.get() == rules) return static_cast<std::uint16_t>(i);
  return kNoSlot;
}

void RulesRegistry::retainSlot(std::uint16_t slot) {
  // An index past the end is ignored, so kNoSlot does no harm while there are at most 65535
  // records.
  if (slot < records_.size()) ++records_[slot].uses;
}

CompiledRules* RulesRegistry::slotAt(std::uint16_t slot) const {
  return slot < records_.size() ? records_[slot].rules.get() : nullptr;
}

RulesRegistry& rules_registry() {
  static RulesRegistry registry;
  // The static initialiser runs this set-up once, on the first call. Nothing called from it may
  // call rules_registry(), since entering the same initialisation again is undefined.
  static const bool started = [] {
    registry.setRulesPath(getrc_string("rules_path", ".").value_or(".").c_str());
    registry.setRulesExtension(rules_file_extension().c_str());
    // The hook is in place before the registry is handed out, so the first file loaded already
    // gets its extensions.
    registry.setRulesLoadedHook(apply_user_extensions);
    std::string map = getrc_string("extid_map", "${NVDIR}/extid.map").value_or("");
    registry.loadMapping(map.c_str());
    return true;
  }();
  (void)started;
  return registry;
}

CompiledRules* find_rules_file(const char* docTypeName, const char* publicId, const char* systemId, bool takeUse) {
  return rules_registry().findRulesFile(docTypeName, publicId, systemId, takeUse);
}

std::string default_rules_file_name() {
  // A name set by a script wins over the setting.
  if (std::optional<std::string> name = script_default_rules_name()) return *name;
  return getrc_string("rules_file", "qvapp4.qvr").value_or("qvapp4.qvr");
}

std::string rules_file_extension() { return getrc_string("rules_ext", ".qvr").value_or(".qvr"); }

void install_rules_for_parse(CompiledRules& rules, const SgmlDeclRecord& declaration) {
  SgmlParser& p = sgml_parser();
  // The strings come from the rules' own declaration, even when the caller passes an adjusted
  // record.
  p.installSgmlDeclaration(declaration, rules.sgmlDeclaration().strings());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
  rules.elementRules().installInParser();
  rules.entitySets().loadAll();
  const char* docType = rules.identifier().docTypeName();
  p.rules().documentTypeName = docType ? docType : "";
}

void report_rules_not_found(const char* docTypeName) {
  // Null alone counts as a missing declaration; an empty name takes the general error.
  if (docTypeName)
    sgml_parser().sgmlError(0);
  else
    sgml_parser().sgmlError(sgml_err::kBadDoctype, "Document type declaration is missing.");
}
