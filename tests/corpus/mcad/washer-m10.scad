// An M10 washer of MCAD's metric_fastners.scad ($fn = 50 there) seen along its axis: Ø20 with
// a Ø10 bore.
include <MCAD/metric_fastners.scad>
projection() washer(10);
