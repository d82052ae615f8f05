// The entities of a DXF file as dxflib reads them and as our reader reads them, as comparable
// records. Only the kinds the host analyses are compared: lines, arcs, circles, points,
// polylines with their vertices and bulges, and inserts.
#pragma once

#include "drawingio/DxfDrawing.h"

#include <string>
#include <vector>

struct EntityRecord {
    std::string kind;
    std::string block;  // the block holding it; empty for the model space
    std::string layer;
    std::string linetype;  // upper case; "BYLAYER" when none is given
    bool mirrored = false;
    std::string name;  // inserts: the block inserted
    std::vector<double> values;
};

std::vector<EntityRecord> ReadWithDxflib(const std::string& text);
std::vector<EntityRecord> RecordsOf(const drawingio::DxfDrawing& drawing);
std::string Describe(const EntityRecord& record);
bool SameRecord(const EntityRecord& a, const EntityRecord& b);
