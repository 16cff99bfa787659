// The text styles file: display options written as the nested lists that
// the styles script procedures read back (one list per entry: its name and
// its properties, each as "(keyword value unit)").
//
// Layout: "(", a comment header naming the rules, the file version, the
// ".GLOBAL" entry, then every style entry in name order, and ")".  A
// conditional entry starts with its context properties (element,
// ancestors, attributes, position); every entry gives its format type, its
// record's properties, a block record's own ruler (indents, and "tabs"
// when the ruler has a tab list) and its prefix and suffix (empty texts
// when it has no affixes).  Line ends are written as "\n"; a text-mode
// stream puts CR LF on disk.
#pragma once

class CompiledRules;
class DisplayOptions;
class ObjectStream;

// The records write their text forms only while this runs; the writing
// mode is put back afterwards, also when a failure unwinds.
void write_styles_text(DisplayOptions& options, ObjectStream& stream, const CompiledRules& rules);
