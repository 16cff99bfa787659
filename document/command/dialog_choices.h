// What the insertion commands read from the dialogs that issue them, as
// their pointer argument.  The dialogs sit in the toolkit above this layer
// and the commands above the toolkit, so the interfaces live here, below
// both: each dialog hands over its own choice object.
#pragma once

#include <cstdint>

// The Insert Character Reference dialog's choice, handed to
// insert-char-ref as its pointer argument: a reference name for a
// function character, else null and the character code.
class CharacterChoice {
 public:
  virtual ~CharacterChoice();
  virtual const char* referenceText() = 0;
  virtual uint32_t characterCode() = 0;
};

// The Insert Entity dialog's choice, handed to insert-entity as its
// pointer argument.
class EntityChoice {
 public:
  virtual ~EntityChoice();
  virtual const char* entityName() = 0;
};

// The choices of the marked-section dialog, handed to insert-marked-section
// and change-ms-parameters as their pointer argument.
class MarkedSectionChoice {
 public:
  virtual ~MarkedSectionChoice();
  // Status bits: TEMP 1, INCLUDE 2, CDATA 4, RCDATA 8, IGNORE 16.
  virtual uint16_t statusFlags() = 0;
  virtual int selectedEntityCount() = 0;
  // The chosen parameter entities' ids (selectedEntityCount of them).
  virtual const uint16_t* selectedEntityIds() = 0;
};
