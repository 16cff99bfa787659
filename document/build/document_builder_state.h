// The program-wide state of the one running builder parse, shared by the
// builder's source files (private to document/document_builder*.cpp).
#pragma once

#include <string>

#include "document/build/document_builder.h"
#include "sgml/entity_description.h"

class AppFail;

struct BuilderState {
  DocumentBuilder* current = nullptr;
  int lastError = 0;
  long lastErrorOffset = 0;
  // Progress of stream reading.
  int blocksSinceReport = 0;
  int blocksPerStep = 0;
  int threshold = 0;
  int nextPercent = 5;
  char block[DocumentBuilder::kBlockSize] = {};
  // The record lookupEntityStub answers.
  EntityDescription entityStub;
  std::string entityStubName;
  // One warning per parse of dropped NULs or other control characters.
  bool nulWarned = false;
  // The failure that stopped this parse's rules from loading (a static
  // one, kept for the importer), or null.
  AppFail* rulesFailure = nullptr;
};

BuilderState& builder_state();

// Points every hook the builder answers at its forwarding function; the
// comment hooks only when `comments` (they are installed after the first
// input has been read, and the content-token hook then stays only for a
// builder that watches tokens).
void install_builder_hooks(bool comments);
