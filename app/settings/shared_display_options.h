// The display options of each rules file, kept for the whole run and
// shared by every window that shows a document with those rules: one
// keeper per rules file, so that a change of the options shows in each
// such window.  The options must outlive every window that draws with
// them, so they live until the program ends (or a test forgets them when
// no window is left).
#pragma once

class CompiledRules;
class DisplayOptions;

// The options of the rules, opened on first use (open_display_options,
// whose failures pass on).
DisplayOptions* shared_display_options(CompiledRules& rules);
void forget_shared_display_options();
