# One test per drawing of the real-drawing corpus: vexhost's result against the draughtsman's
# expectations written beside the drawing (check_corpus.py; known-failures.json marks what
# fails today and why). Drawings that are shared but not kept in this repository lie under
# MENSOR_CORPUS_DRAWINGS (by default shared/corpus beside the source tree); a test whose
# drawing is in neither place is skipped.
find_program(CORPUS_PYTHON3 NAMES python3 REQUIRED)
set(MENSOR_CORPUS_DRAWINGS "" CACHE PATH "Folder of the corpus drawings not kept in the repository")
set(corpus_drawings ${MENSOR_CORPUS_DRAWINGS})
if(NOT corpus_drawings)
  foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_SOURCE_DIR}/../../shared/corpus)
    if(NOT corpus_drawings AND IS_DIRECTORY ${candidate})
      get_filename_component(corpus_drawings ${candidate} ABSOLUTE)
    endif()
  endforeach()
endif()
set(corpus_drawings_arg)
if(corpus_drawings)
  set(corpus_drawings_arg --drawings ${corpus_drawings})
endif()
file(GLOB_RECURSE CORPUS_EXPECTATIONS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.expect)
foreach(expect ${CORPUS_EXPECTATIONS})
  file(RELATIVE_PATH name ${CMAKE_CURRENT_LIST_DIR} ${expect})
  string(REPLACE ".expect" "" name ${name})
  add_test(NAME corpus.${name}
    COMMAND ${CORPUS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/check_corpus.py
            --vexhost $<TARGET_FILE:vexhost> ${corpus_drawings_arg} ${expect})
  set_tests_properties(corpus.${name} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
# A plate on each of LibreCAD's sheet templates (read where librecad-data installs them).
add_test(NAME corpus.librecad-sheet-templates
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/sheet_templates.py --vexhost $<TARGET_FILE:vexhost>)
set_tests_properties(corpus.librecad-sheet-templates PROPERTIES SKIP_RETURN_CODE 77)
