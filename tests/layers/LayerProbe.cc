// Compiled with the plug-in's include set (tests/layers/layers.cmake): the header named by
// PROBE_HEADER is either reachable from the plug-in or, for the host's own interface, not.
#include PROBE_HEADER

int LayerProbe() { return 0; }
