# The presentation tests talk to the dialog page over HTTP.
pkg_check_modules(DIALOGS_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_${area} PRIVATE dialogkit_web PkgConfig::DIALOGS_HTTPLIB nlohmann_json::nlohmann_json)
