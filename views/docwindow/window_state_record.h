// The window-state record a document window stores after the document
// object in every saved document, field by field, little-endian:
//
//   bookmark list      its own stream form
//   selection          its own stream form
//   show_tags, format_tags, show_entities_as_text, show_comments   1 byte each
//   window note        32-bit length, then the bytes (no terminator)
//   caret list         its own stream form
//   flags              32-bit: bit 0 show_ignored_marked_sections, bit 1
//                      table element sets follow, bit 2 path and title
//                      follow, bit 3 the screen size is meaningful;
//                      written as 14 or 15
//   path and title     the document object's stream form (bit 2)
//   table sets         bit 1: 32-bit count and the sets in their own
//                      form; else one ignored 32-bit value
//   screen size        32-bit: width in the high 16 bits, height low
//   reserved           seven 32-bit zeros
//
// Reading checks every length and count against the bytes left: a note
// longer than the rest, or table sets without a reader for them, raise the
// file-format failure, and the record's own fields keep their values
// (nothing half-read).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ObjectStream;
class PersistentObject;

struct WindowStateRecord {
  // The parts stored in their own forms (none: nothing stored for it).
  PersistentObject* bookmarks = nullptr;
  PersistentObject* selection = nullptr;
  PersistentObject* carets = nullptr;
  PersistentObject* document = nullptr;
  // The window's table sets: their count and a part writing and sizing
  // them one after another (none: no sets).  Reading hands a count to
  // readTableSets, which answers false after raising.
  uint32_t tableSetCount = 0;
  PersistentObject* tableSets = nullptr;
  std::function<bool(ObjectStream&, uint32_t count)> readTableSets;

  bool showTags = false;
  bool formatTags = false;
  bool showEntitiesAsText = false;
  bool showComments = false;
  bool showIgnoredMarkedSections = false;
  std::string windowNote;
  // Set by writing or reading the record.
  bool windowStateSaved = false;
  // Cleared when a record written on a screen of this size is read.
  bool placementStale = true;
};

struct ScreenSize {
  uint16_t width = 0;
  uint16_t height = 0;
};

void write_window_state(ObjectStream& stream, WindowStateRecord& record, ScreenSize screen);
// False when the record was refused (the failure is raised).
bool read_window_state(ObjectStream& stream, WindowStateRecord& record, ScreenSize screen);
uint32_t window_state_stream_size(ObjectStream& stream, WindowStateRecord& record);
