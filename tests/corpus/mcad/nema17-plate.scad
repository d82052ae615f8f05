// A NEMA 17 motor plate: MCAD's stepper mount pattern cut from a 42.3 mm square plate.
use <MCAD/motors.scad>
$fn = 32;
difference() {
  square([42.3, 42.3], center = true);
  stepper_motor_mount(17, slide_distance = 0, mochup = false);
}
