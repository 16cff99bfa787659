// The hotlist: the user's remembered (description, URL) pairs, kept in a
// text file, offered by the URL dialog's Hotlist button.
//
// File format (the protocols file that seeds a missing hotlist has the
// same): one entry per line, the description, ",", the URL.  A line ends
// at CR, LF or the end of the file; empty lines are skipped; a line longer
// than 511 characters is read as pieces of at most 511.  A line is split
// at its first ",": a line without one gives an entry whose description
// and URL are both the whole line.  Descriptions never hold ","; URLs may.
//
// Invariant: no two entries have both the same description and the same
// URL (exact comparison).  The entry of a description is the first entry
// with that description.  Every change rewrites the whole file in list
// order, through a temporary file, so the old file stays whole when the
// write fails; a write that fails is reported with the file's name.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct HotlistEntry {
  std::string description;
  std::string url;
};

class Hotlist {
 public:
  // Reads the hotlist file; a missing one is first created as a copy of
  // the protocols file (or empty when there is none).
  Hotlist(std::string hotlist_file, std::string protocols_file);

  const std::vector<HotlistEntry>& entries() const { return entries_; }
  const std::string& file() const { return file_; }

  void load();
  // False (with an error alert naming the file) when it could not be
  // written.
  bool save();
  // Appends the pair and saves; a duplicate is not added and, with
  // `report`, gives the three-line alert.  True when added.
  bool add(const std::string& description, const std::string& url, bool report);
  // Removes the first entry with both texts and saves.
  void remove(const std::string& description, const std::string& url);
  std::optional<std::string> urlOf(const std::string& description) const;

  // The links of a browser's bookmark file (<A HREF="url">description),
  // then saves; false with an alert when the file cannot be opened.
  bool importBookmarks(const std::string& file);
  // The "URL..." and "Item..." lines of an INI-style hotlist, then saves;
  // false when the file cannot be opened.
  bool importIni(const std::string& file);

 private:
  bool addQuietly(const std::string& description, const std::string& url);

  std::string file_;
  std::string protocols_;
  std::vector<HotlistEntry> entries_;
};

// The pairs of hotlist-format text (exposed for the fuzz target).
std::vector<HotlistEntry> read_hotlist_lines(const std::string& bytes);
// The (description, URL) pairs of bookmark-file text and INI-hotlist text.
std::vector<HotlistEntry> read_bookmark_links(const std::string& bytes);
std::vector<HotlistEntry> read_ini_hotlist(const std::string& bytes);

// The length of an open stream in bytes; its read position is kept.
long file_length_of_stream(std::FILE* stream);

// The program-wide hotlist, created by the product's settings step from
// the settings "hotlist" (default "${NVDIR}/hotlist.cfg"; a file named in
// the installation folder is kept in the user's data folder) and
// "url_protocols_file" (default "${NVDIR}/proto.cfg"); null before.
Hotlist* program_hotlist();
void set_program_hotlist(std::unique_ptr<Hotlist> hotlist);
void create_program_hotlist();
