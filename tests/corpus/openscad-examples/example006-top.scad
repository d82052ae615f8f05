// OpenSCAD's Old/example006.scad seen from above: the shadow of its solid.
use </usr/share/openscad/examples/Old/example006.scad>
projection() example006();
