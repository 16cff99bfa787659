// The document window's element-set entries, as the table editor answers
// them: sets made from the definitions' six names for a document's rules,
// given back, asked for their body, and stored in the window-state record.
// A list of stored sets is read aside and handed over only whole; sets
// whose names the rules lack are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Document;
class ObjectStream;
class TableElementSet;

// A set for each program-wide definition whose six names the document's
// rules all have, in the table's order.
std::vector<TableElementSet*> make_table_sets(Document& document);
TableElementSet* make_table_set(Document& document, const std::array<std::string, 6>& names);
void destroy_table_set(TableElementSet* set);
int table_set_body_element(const TableElementSet* set);
void write_table_set(ObjectStream& stream, TableElementSet* set);
uint32_t table_set_size(ObjectStream& stream, TableElementSet* set);
// False after raising the file-format failure, with nothing appended.
bool read_table_sets(ObjectStream& stream, Document& document, uint32_t count, std::vector<TableElementSet*>& sets);
