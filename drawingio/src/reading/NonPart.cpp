// What is not part geometry: texts, and the lines an existing dimension's block draws. They stay
// in the file and in the picture, but no segment is made of them.
#include "Reading.h"

namespace drawingio::reading {

void SortOutNonPart(Reading& r) {
    for (Entry& e : r.entries)
        if (e.shape->fromDimension || e.shape->kind == ShapeKind::Text) e.role = Role::Left;
}

}  // namespace drawingio::reading
