// An M8 nut from MCAD's nuts_and_bolts.scad: the hexagon of nutHole() with the bolt's bore of
// boltHole() cut through it, seen along its axis.
include <MCAD/nuts_and_bolts.scad>
$fn = 64;
projection(cut = true) translate([0, 0, -1]) difference() {
  nutHole(8);
  translate([0, 0, -1]) boltHole(8, length = 20);
}
