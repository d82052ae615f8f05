// OpenSCAD's Old/example001.scad seen from above: the shadow of its solid.
use </usr/share/openscad/examples/Old/example001.scad>
projection() example001();
