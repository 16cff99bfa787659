// The seven page templates of the Options sheet, built in code and
// registered under their resource names ("general", "view", "fonts",
// "sourceLayout", "helpers", "file", "spelling").
#pragma once

#include <cstdint>

// Registers the templates once; answers the resource name of a page.
const char* options_page_resource(int page);
const char* options_page_title(int page);
// The page (options::Page) that holds the control, or -1.
int options_page_of_control(int32_t id);
