// MCAD's rounded rectangle of 2Dshapes.scad, 60 x 40 with corner radii 8, with a Ø5 hole at the
// centre of each corner's radius.
use <MCAD/2Dshapes.scad>
$fn = 64;
difference() {
  complexRoundSquare([60, 40], [8, 8], [8, 8], [8, 8], [8, 8]);
  for (x = [-22, 22], y = [-12, 12]) translate([x, y]) circle(d = 5);
}
