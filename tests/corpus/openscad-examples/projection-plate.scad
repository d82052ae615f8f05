// The red plate of OpenSCAD's Basics/projection.scad example: a 30 x 30 plate with the shadow
// of the example's projection.stl (the Debian package openscad installs it) cut through it.
difference() {
  square(30, center = true);
  projection() import("/usr/share/openscad/examples/Basics/projection.stl");
}
