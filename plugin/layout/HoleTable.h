// Hole tables: instead of a dimension per row and column, each hole of the view carries a tag
// beside it (A1, A2, ... for the first size, B1, ... for the next) and one table, standing clear
// of the view and of everything dimensioned around it, lists every tag with its X and Y from
// the datum and the size its callout carries. The datum is marked on the view. Tags, table and
// mark are plain lines and texts; the table's segment carries the table for the report.
#pragma once

#include "layout/CompletionDims.h"
#include "layout/MadeDims.h"

#include <string>
#include <vector>

// What the table's segment carries for the report, under the plug-in's application name:
// {"holeTable": {"origin": [x, y], "rows": [{"tag", "at": [x, y], "size"}, ...]}}.
std::wstring HoleTableReportEntry(const HoleTablePlan& plan);

// Draws every planned table with its tags and datum mark, after the callouts are placed, so that
// none of them lands on a callout or on another table.
void DrawHoleTables(const std::vector<HoleTablePlan>& plans, const MadeDims& made);
