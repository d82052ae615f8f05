// OpenSCAD's Old/example003.scad seen from above: the shadow of its solid.
use </usr/share/openscad/examples/Old/example003.scad>
projection() example003();
