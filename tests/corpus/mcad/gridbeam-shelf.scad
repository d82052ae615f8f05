// A shelf of MCAD's gridbeam.scad, 4 by 3 beam widths with its corners notched for the beams:
// the outline of topShelf(4, 3, 1).
include <MCAD/gridbeam.scad>
projection() topShelf(4, 3, 1);
