// A slotted NEMA 23 motor plate: MCAD's stepper mount pattern with a 6 mm slide, so that the
// pilot bore and the four bolt holes are slots, cut from a 70 x 80 plate.
use <MCAD/motors.scad>
$fn = 32;
difference() {
  square([70, 80], center = true);
  stepper_motor_mount(23, slide_distance = 6, mochup = false);
}
