# The registry tests build foreign SQLite files of their own to show they are left alone.
target_link_libraries(test_${area} PRIVATE SQLite::SQLite3 vexregistry)
