// The face of MCAD's NEMA 17 stepper motor, cut 2 mm behind the front: the 42.2 mm square body
// with its four corners cut at 45 degrees and its four Ø4 mounting holes.
include <MCAD/stepper.scad>
$fn = 32;
projection(cut = true) translate([0, 0, -2]) motor(Nema17);
