// The conversion job: a file that is not markup becomes an HTML page in
// the image folder (`gif_path`) before the import reads it.  One job runs
// at a time.  The job asks before going on with little memory or disk
// space, detects the file's class (only word-processor and spreadsheet
// files in a supported format convert), chooses names that replace no
// one's files unless the person agrees, runs the converter while the
// "Convert Document" dialog waits (in batch mode, at most the batch
// timeout), and moves the page and its images into the image folder,
// images renamed and their references rewritten.  Every reason for not
// converting is shown where it arises.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/win_types.h"

// What the job reads from the system, replaceable by tests.
struct ConversionProbes {
  // The file's MIME type; empty when it cannot be told.
  std::function<std::string(const char* path)> detect;
  // Bytes of memory available; none when unknown.
  std::function<std::optional<uint64_t>()> availableMemory;
  // Free bytes of the folder's file system; none when it cannot be read.
  std::function<std::optional<uint64_t>(const char* folder)> freeSpace;
  int pollMs = 500;
  int batchTimeoutMs = 300000;
};

// The program's probes: libmagic, MemAvailable of /proc/meminfo, statvfs.
ConversionProbes& conversion_probes();
ConversionProbes default_conversion_probes();

// Converts `source` with the converter program `converter` (`keyview_path`);
// true with the page's path in `result`, false when nothing was converted.
bool run_conversion_job(const char* source, std::string& result, const char* converter, win::HWND owner);
