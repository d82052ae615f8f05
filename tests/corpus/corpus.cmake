# One test per drawing of the real-drawing corpus: vexhost's result against the draughtsman's
# expectations written beside the drawing (check_corpus.py; known-failures.json marks what
# fails today and why).
find_program(CORPUS_PYTHON3 NAMES python3 REQUIRED)
file(GLOB_RECURSE CORPUS_EXPECTATIONS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.expect)
foreach(expect ${CORPUS_EXPECTATIONS})
  file(RELATIVE_PATH name ${CMAKE_CURRENT_LIST_DIR} ${expect})
  string(REPLACE ".expect" "" name ${name})
  add_test(NAME corpus.${name}
    COMMAND ${CORPUS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/check_corpus.py
            --vexhost $<TARGET_FILE:vexhost> ${expect})
endforeach()
# A plate on each of LibreCAD's sheet templates (read where librecad-data installs them).
add_test(NAME corpus.librecad-sheet-templates
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/sheet_templates.py --vexhost $<TARGET_FILE:vexhost>)
set_tests_properties(corpus.librecad-sheet-templates PROPERTIES SKIP_RETURN_CODE 77)
