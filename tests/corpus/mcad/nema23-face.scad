// The face of MCAD's NEMA 23 stepper motor of stepper.scad, cut 2 mm behind the front.
include <MCAD/stepper.scad>
$fn = 32;
projection(cut = true) translate([0, 0, -2]) motor(Nema23);
