// The state of the styles text writer, shared by everything that writes
// itself into the text styles file.
//
// Style values, records, rulers and affixes have two written forms: binary
// (display options files and saved documents) and text (the exported
// styles file).  The text form is chosen only while a StyleTextMode scope
// lives: it turns text mode on and starts a fresh entry, and its end puts
// the state back as it found it, also when a failure unwinds through it.
// Within an entry every property but the first is put on a line of its
// own; the writer starts each entry with start_style_entry.
#pragma once

#include <string_view>

class ObjectStream;

struct StyleTextWriterState {
  bool text_mode = false;
  bool entry_started = false;  // the entry has written its first property
};

StyleTextWriterState& style_text_writer_state();
inline bool style_text_mode() { return style_text_writer_state().text_mode; }
// The next property written is the first of its entry.
inline void start_style_entry() { style_text_writer_state().entry_started = false; }

class StyleTextMode {
 public:
  StyleTextMode();
  ~StyleTextMode();
  StyleTextMode(const StyleTextMode&) = delete;
  StyleTextMode& operator=(const StyleTextMode&) = delete;

 private:
  StyleTextWriterState saved_;
};

// The text with a backslash before each double quote and backslash.
std::string escaped_text(std::string_view text);
void write_escaped(ObjectStream& stream, std::string_view text);
// The text as it stands.
void write_text(ObjectStream& stream, std::string_view text);
