// The names a conversion gives its files in the image folder (`gif_path`):
// the page "<stem>.htm", where the stem is the source's file-name part
// less its extension, cut or padded with "0" to 8 characters, and the
// images it extracts, the stem with its eighth character made "1" to "9",
// each keeping its own extension.  The names are known before the
// converter runs, so the questions about taken names are asked first.
#pragma once

#include <string>
#include <utility>
#include <vector>

// "report-final.doc" gives "report-f", "a.doc" "a0000000".
std::string conversion_stem(const char* source);
// The stem of image n (1 to 9).
std::string conversion_image_stem(const std::string& stem, int n);

// The names in a folder, read once, to test stems against.
class FolderNames {
 public:
  explicit FolderNames(const std::string& folder);
  // The stem's page is there, or a file named like one of its images
  // (any extension).
  bool taken(const std::string& stem) const;

 private:
  std::vector<std::string> names_;
};

// The first free variant of a stem: its eighth character "0"; then for
// positions 6 down to 1, with all later positions "0", the position takes
// "1" to "9" and "a" to "z".  Empty when every variant is taken.
std::string free_conversion_stem(const std::string& stem, const FolderNames& names);

// The page with every reference to an old file name made the new one.
std::string rewrite_references(std::string page, const std::vector<std::pair<std::string, std::string>>& renames);
