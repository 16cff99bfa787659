/*
 * Works out eight-character stems and tests them against a snapshot of a folder's file names. A
 * stem claims its page name and nine image names at once, so both the test and the search for a
 * free variant treat these ten as a unit. The functions that take a stem index its eighth
 * character directly and so need one at least that long, as conversion_stem() gives.
 */
#include "app/files/conversion_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr size_t kStemLength = 8;

// Cuts at the last dot only: "a.tar.gz" becomes "a.tar".
std::string without_extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string conversion_stem(const char* source) {
  std::string name = std::filesystem::path(source ? source : "").filename().string();
  std::string stem = without_extension(name).substr(0, kStemLength);
  stem.resize(kStemLength, '0');
  return stem;
}

// An n above 9 would leave the digits, so callers must name further images in another way.
std::string conversion_image_stem(const std::string& stem, int n) {
  std::string image = stem;
  image[kStemLength - 1] = static_cast<char>('0' + n);
  return image;
}

FolderNames::FolderNames(const std::string& folder) {
  std::error_code error;
  // A folder that cannot be read raises no exception; the list just stays empty or short, and
  // taken() then knows nothing of the remaining files.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names_.push_back(it->path().filename().string());
}

bool FolderNames::taken(const std::string& stem) const {
  auto has = [&](auto match) { return std::any_of(names_.begin(), names_.end(), match); };
  if (has([&](const std::string& name) { return name == stem + ".htm"; })) return true;
  for (int n = 1; n <= 9; ++n) {
    std::string image = conversion_image_stem(stem, n);
    if (has([&](const std::string& name) { return without_extension(name) == image; })) return true;
  }
  return false;
}

std::string free_conversion_stem(const std::string& stem, const FolderNames& names) {
  std::string variant = stem;
  variant[kStemLength - 1] = '0';
  if (!names.taken(variant)) return variant;
  static constexpr char kDigits[] = "123456789abcdefghijklmnopqrstuvwxyz";
  // For "report-f" the first try is "report-0", then "repor100" to "reporz00", then "repo1000" and
  // so on. The eighth character stays "0" throughout, leaving "1" to "9" there for the images. The
  // loop ends at position 1, before the unsigned counter could wrap.
  for (size_t position = 6; position >= 1; --position) {
    variant = stem;
    std::fill(variant.begin() + static_cast<std::ptrdiff_t>(position), variant.end(), '0');
    for (const char* c = kDigits; *c; ++c) {
      variant[position - 1] = *c;
      if (!names.taken(variant)) return variant;
    }
  }
  return {};
}

std::string rewrite_references(std::string page, const std::vector<std::pair<std::string, std::string>>& renames) {
  for (const auto& [from, to] : renames) {
    if (from.empty()) continue;
    // The search resumes behind the inserted name, so a new name that contains the old one is not
    // replaced again without end.
    for (size_t at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
      page.replace(at, from.size(), to);
  }
  return page;
}
