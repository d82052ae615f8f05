# The vexhost tests run the built program, and read scenes in-process through its library.
add_library(vexhost_failing_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/FailingPlugin.c)
target_link_libraries(test_vexhost PRIVATE vexhost_core)
target_compile_definitions(test_vexhost PRIVATE VEXHOST_PATH="$<TARGET_FILE:vexhost>"
  FAILING_PLUGIN_PATH="$<TARGET_FILE:vexhost_failing_plugin>"
  MENSOR_PLUGIN_PATH="$<TARGET_FILE:mensor>")
add_dependencies(test_vexhost vexhost vexhost_failing_plugin)
# Batch shards run at once by GNU parallel into one folder (scripts/setup.sh installs parallel).
add_test(NAME batch:shards-under-gnu-parallel
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/batch_shards_parallel.sh $<TARGET_FILE:vexhost> ${PROJECT_SOURCE_DIR})
