# The host's own tables are tested against plain references, so this program sees the
# library's private headers.
target_include_directories(test_vexlib PRIVATE ${PROJECT_SOURCE_DIR}/platform/vexlib/src)
