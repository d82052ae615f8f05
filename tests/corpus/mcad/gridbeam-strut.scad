// A four-hole strut of MCAD's gridbeam.scad (1.5 in square tube, 5/16 in holes every 1.5 in), as
// seen from the side: the projection of zBeam(4) laid along x.
include <MCAD/gridbeam.scad>
$fn = 48;
projection() rotate([-90, 0, 0]) rotate([0, 90, 0]) zBeam(4);
