// An M6 x 20 countersunk screw of MCAD's metric_fastners.scad seen from the side: the head
// tapering from Ø12 to the Ø6 shank over 3.6.
include <MCAD/metric_fastners.scad>
projection() rotate([90, 0, 0]) csk_bolt(6, 20);
