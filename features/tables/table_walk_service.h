// The walker as the layers below ask for it: the caret moves' and the
// cell navigation's table walk (commands/caret/table_walk.h) and the
// first cell where a walk over a table's cells starts.  Both answer only
// for a table whose parts are table-part nodes in the walker's shape;
// other tables are left to the walk by roles (null).
#pragma once

#include <memory>

class DocNode;
class DocView;
class TableWalk;

std::unique_ptr<TableWalk> make_walker_table_walk(DocView& view, DocNode* body);
DocNode* table_first_cell(DocView& view, DocNode* body);
