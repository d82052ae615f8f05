# The DXF tests read and write drawings in-process through drawingio, and run the built vexhost
# for the command line; ezdxf (Debian's python3-ezdxf) checks the written files.
target_link_libraries(test_dxf PRIVATE drawingio PkgConfig::DXFLIB)
if(TARGET vexhost)
  target_compile_definitions(test_dxf PRIVATE VEXHOST_PATH="$<TARGET_FILE:vexhost>")
  add_dependencies(test_dxf vexhost)
endif()
target_link_libraries(test_dxf PRIVATE nlohmann_json::nlohmann_json)
