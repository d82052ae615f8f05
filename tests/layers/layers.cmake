# Layers the build enforces: the plug-in sees the host only through VexLib.h. A probe source
# is compiled with the plug-in's include set: including VexLib.h must build (part of the normal
# build, so the probe itself is sound), and including VexHost.h must fail to find the header
# (a CTest test builds that probe and expects the compiler's "not found").
set(layer_probe ${CMAKE_CURRENT_LIST_DIR}/LayerProbe.cc)

add_library(layer_probe_vexlib OBJECT ${layer_probe})
target_compile_definitions(layer_probe_vexlib PRIVATE PROBE_HEADER="VexLib.h")
target_link_libraries(layer_probe_vexlib PRIVATE mensor)

add_library(layer_probe_vexhost OBJECT EXCLUDE_FROM_ALL ${layer_probe})
target_compile_definitions(layer_probe_vexhost PRIVATE PROBE_HEADER="VexHost.h")
target_link_libraries(layer_probe_vexhost PRIVATE mensor)

add_test(NAME layers:plugin-cannot-include-VexHost.h
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target layer_probe_vexhost)
set_tests_properties(layers:plugin-cannot-include-VexHost.h PROPERTIES
  PASS_REGULAR_EXPRESSION "VexHost\\.h[^\n]*(No such file|not found)")
