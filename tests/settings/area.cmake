# The store tests hold the store's write lock themselves, through SQLite.
target_link_libraries(test_${area} PRIVATE SQLite::SQLite3)
