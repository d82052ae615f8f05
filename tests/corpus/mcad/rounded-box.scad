// MCAD's roundedBox() of boxes.scad, 60 x 40 x 10 with its sides rounded R5, seen from above:
// each corner is a quarter of the default 16-sided cylinder, four short lines.
use <MCAD/boxes.scad>
projection() roundedBox([60, 40, 10], 5, true);
