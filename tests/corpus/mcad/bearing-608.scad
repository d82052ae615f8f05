// MCAD's 608 skate bearing of bearing.scad seen along its axis.
include <MCAD/bearing.scad>
$fn = 64;
projection() bearing(model = 608);
