// MCAD's involute spur gear, flat: 30 teeth, circular pitch 360, an 8 mm bore and six lightening
// holes in its web.
use <MCAD/involute_gears.scad>
$fn = 48;
gear(number_of_teeth = 30, circular_pitch = 360, bore_diameter = 8, hub_diameter = 16, rim_width = 5, circles = 6, flat = true);
