// Reading a detection environment, "<stem>.env" (module L): the word and
// token lists and the number separators that word detection uses for one
// language.  The layout is in detection_environment_layout.h.
//
// The reader trusts nothing it reads: the header is checked first (magic
// letters 98, format 97, language 103), then the six sizes against the
// bytes the file holds, then every list's strings against its size (98).
// A failing read keeps nothing: the file is closed and every block freed.
#pragma once

#include <cstddef>
#include <cstdio>

#include "proofing/engine/detection_environment_layout.h"

struct DetectionEnvironment {
  int language;
  int counts[kEnvListCount];
  // Per list, its entries in stored order (see the layout).
  const unsigned char* const* lists[kEnvListCount];
  unsigned char decimal_separator;
  unsigned char group_separator;
  // Owned: the lists' bytes and the entry table.
  unsigned char* block;
  const unsigned char** entries;
};

// Reads the file; `language` is the one wanted, or negative for any.  The
// status (0, or the code pushed in module L); `*out` is the new
// environment, or null after a failure.
int read_detection_environment(const char* path, int language, DetectionEnvironment** out);
// The same from an open file at its start, which stays open.
int read_detection_environment_from(std::FILE* file, int language, DetectionEnvironment** out);
// Null is accepted.
void free_detection_environment(DetectionEnvironment* environment);
