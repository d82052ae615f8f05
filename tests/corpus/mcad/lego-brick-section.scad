// A 2 x 4 brick of MCAD's lego_compatibility.scad, hollow underneath, cut 4 above its open
// bottom: the walls round the hollow and the three tubes standing in it.
use <MCAD/lego_compatibility.scad>
projection(cut = true) translate([0, 0, -4]) block(2, 4, 1, solid_bottom = false);
