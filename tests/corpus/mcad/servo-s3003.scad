// MCAD's Futaba S3003 servo of servos.scad seen from above (its body and the two mounting ears
// with their four Ø4 holes) and, 10 to its right, from the side (the ears and the output shaft).
include <MCAD/servos.scad>
$fn = 32;
projection() futabas3003([0, 0, 0], [0, 0, 0]);
translate([37.7, 0]) projection() multmatrix([[0, 1, 0, 0], [0, 0, 1, 0], [1, 0, 0, 0]])
  futabas3003([0, 0, 0], [0, 0, 0]);
