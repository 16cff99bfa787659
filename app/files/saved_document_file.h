// The editor's own saved-document file: its framing and who writes each
// record.
//
// A document with rules, binary, integers little-endian:
//   1  versioned header   "<!NV K/W>2.0//4//80386" and one NUL
//   2  rules identifier   its 32-bit block length, then the block
//   3  display options    the 62-byte header record of the window's options
//   4  document           Document::write
//   5  window part        the window's own write (the window-state record)
// A document without rules (a plain-text window) is the window's text
// alone, written through a text-mode stream: no header, no records.
//
// write_document_file writes only to the stream it is given; the save
// command makes that stream on a temporary file renamed over the target,
// so a failed save leaves the previous file whole.
//
// Reading (the open command) goes the same way; the readers here check
// every fixed-size record against the bytes left, so a file that ends
// early raises the file-format failure instead of reading zeros.
#pragma once

#include <cstdint>

class DisplayOptionsHeader;
class DocView;
class ObjectStream;
class RulesIdentifier;

inline constexpr const char* kSavedDocumentType = "K/W";
inline constexpr const char* kSavedDocumentRelease = "2.0";
inline constexpr uint16_t kSavedDocumentVersion = 4;
inline constexpr const char* kSavedDocumentMachine = "80386";
// What the save command adds to the records' sizes when it checks the
// free space before writing.
inline constexpr uint32_t kSavedDocumentSlack = 128;

// Commits the window's undo history, then writes the file's records to the
// stream (see above).  For a document with rules, display options modified
// since they were saved are first saved to their own file; a failure there
// is reported and cleared and the save goes on.  Any other failure passes
// on to the caller.
void write_document_file(ObjectStream& stream, DocView& window);

// The bytes the save needs: each record's stored size plus the slack.
uint32_t saved_document_size(ObjectStream& stream, DocView& window);

// Records 2 and 3 of a stream standing after the versioned header.  A
// record that does not fit in what is left raises the file-format failure.
void read_saved_document_prefix(ObjectStream& stream, RulesIdentifier& rules, DisplayOptionsHeader& header);

// The end of a saved document: bytes left after the window part raise the
// file-format failure (a file is one document, nothing more).
void check_saved_document_end(ObjectStream& stream);

// A plain-text window's file: the root's text bytes, and back.  Reading
// replaces the root's text by the whole rest of the stream, less trailing
// NUL characters.
void write_plain_text(ObjectStream& stream, DocView& window);
void read_plain_text(ObjectStream& stream, DocView& window);
uint32_t plain_text_size(DocView& window);
