// MCAD's involute spur gear, flat: 20 teeth, circular pitch 300, an 8 mm bore.
use <MCAD/involute_gears.scad>
$fn = 32;
gear(number_of_teeth = 20, circular_pitch = 300, bore_diameter = 8, hub_diameter = 0, rim_width = 0, circles = 0, flat = true);
