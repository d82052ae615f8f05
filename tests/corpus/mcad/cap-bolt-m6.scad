// An M6 x 20 cap screw of MCAD's metric_fastners.scad seen from the side: the Ø9 head 7.5 high
// and the Ø6 shank.
include <MCAD/metric_fastners.scad>
projection() rotate([90, 0, 0]) cap_bolt(6, 20);
