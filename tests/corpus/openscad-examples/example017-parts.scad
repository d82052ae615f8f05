// OpenSCAD's Old/example017.scad drawn as its own first lines say, with mode = "parts": the
// laser-cut parts of a bottle stand, flat on one sheet.
include </usr/share/openscad/examples/Old/example017.scad>
mode = "parts";
