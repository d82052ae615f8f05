// The foot of OpenSCAD's Advanced/offset.scad example seen from below: the 50 x 50 square
// grown by offset(10) with the example's $fn = 40, so a 70 x 70 plate with R10 corners.
$fn = 40;
offset(10) square(50, center = true);
