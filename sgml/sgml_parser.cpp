#include "sgml/sgml_parser.h"

#include "sgml/entity_manager.h"
#include "sgml/external_id_map.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/script_settings.h"
#include "sgml/sgml_messages.h"

SgmlParser::SgmlParser()
    : checkPublicIdentifier(checkFormalPublicIdentifier), delimiters_(referenceDelimiters()) {
  for (int i = 0; i < kQuantityCount; ++i) quantities_[i] = defaultQuantities(true)[i];
  entityRefOpenChar = entity_ref_open_char();
  applyEntityRefOpen();
}

void SgmlParser::setParseOptions(bool strict, bool fragment, int stored, int contentCheckLevel,
                                 bool ignoreMarkedSections) {
  options_.strictMode = strict;
  options_.fragmentMode = fragment;
  options_.fragmentModeCopy = fragment;
  options_.contentCheckLevel = contentCheckLevel;
  options_.ignoreMarkedSections = ignoreMarkedSections;
  storedOptionFlag_ = stored;
  optionsPreset_ = true;
  htmlCommentRules = false;
  htmlCdataEndRule = false;
  htmlKeepsRecordEnds = nullptr;
}

// The stack keeps at most 20 saved modes; deeper pushes are counted only,
// and popping back from there leaves mode 0 until the depth is 20 again.
void SgmlParser::resetParserState() {
  if (optionsPreset_)
    optionsPreset_ = false;
  else
    options_ = ParseOptions{};
  setDefaultSgmlDeclaration();
  initParserBuffers();
  closeAllEntities();
  // entities, references, marked sections
  entity_manager().reset();
  pendingEntityReference_ = nullptr;
  markedSections_ = 0;
  markedSectionsWarned_ = false;
  markedSectionNames_.clear();
  notations.clear();  // a parse abandoned before its end leaves none behind
  modeDepth_ = 0;
  mode_ = ParseMode::Content;  // with an empty stack
  phase_ = ErrorPhase::None;
  line_ = 1;
  guardDepth_ = -1;
  contentModel_.reset();
  resetInstanceState();  // no pending tag, no data held
  modelCompiler_.reset();
  rules_.resetIdLists();
  rules_.idTracking = options_.strictMode;
  attributeNameOf = [](int attribute) { return sgml_parser().rules().attributeNameAt(attribute); };
  installDefaultHooks();
  // Markup declarations and the prolog: every parse reads the map again.
  documentElement = -1;
  external_id_map().free();
}

bool SgmlParser::sgmlReset() {
  return abortPoint([&] {
    abortPending_ = false;
    hookDepth_ = 0;
    lookAhead_.clear();
    refreshFrontSource();
    line_ = 1;
    documentBase_ = 0;
    lineFeeds_ = 0;
    inputEnded_ = false;
    recordEndPartner_ = 0;
    freeInputStack();  // sources may point into texts the reset frees
    resetParserState();
  });
}

void SgmlParser::sgmlEndParse() {
  contentModel_.reset();
  rules_.clear();
  modelCompiler_.freeAutomatonTables();
  freeParserBuffers();
  freeSgmlDeclaration();
  notations.clear();
}

// Frees the input and what the parse built, then unwinds to the abort
// point, or, inside a hook, waits until the outermost hook has returned.
void SgmlParser::abandonParse() {
  abortPending_ = true;
  frontSource_ = nullptr;
  if (hookDepth_ > 0) return;
  reportingHookFailure_ = false;
  finishDeferredAbort();
}

void SgmlParser::finishDeferredAbort() {
  freeInputStack();
  lookAhead_.clear();
  refreshFrontSource();
  closeAllEntities();
  sgmlEndParse();
  throw SgmlAbort{};
}

void SgmlParser::abandonForMemory() {
  try {
    sgmlError(sgml_err::kOutOfMemory, "Couldn't allocate memory.");
    finishDeferredAbort();
  } catch (const SgmlAbort&) {
  } catch (const std::bad_alloc&) {
  }
  abortPending_ = false;
  refreshFrontSource();
}

// A hook (or an alert) failed.  Reporting that calls the filter and the
// alert again; when one of those fails too the parse is abandoned without
// another report.
void SgmlParser::hookFailed(bool outOfMemory) {
  if (reportingHookFailure_) {
    abandonParse();
    return;
  }
  reportingHookFailure_ = true;
  if (outOfMemory)
    sgmlError(sgml_err::kOutOfMemory, "Couldn't allocate memory in a parser call-back.");
  else
    sgmlError(sgml_err::kGeneralError, "A parser call-back failed.");
  reportingHookFailure_ = false;
}

int SgmlParser::elementIndexOf(const char* name, int create) {
  return callHookOrOwn(parser_hooks().elements.elementIndex, &hook_defaults::elementIndex, name, create);
}
