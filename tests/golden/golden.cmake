# Golden reports: one test per bundled example and per drawing of the real-drawing corpus
# (every .dxf under tests/corpus/, found anew at each configure), and one more per
# NAME@VARIANT.args kept here. scripts/golden.py runs vexhost on the drawing and compares the
# rounded report and the picture's texts with the references kept here; a new drawing or run
# needs no code, only its accepted references.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(golden_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB golden_examples CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/examples/*.json ${PROJECT_SOURCE_DIR}/examples/*.dxf)
file(GLOB_RECURSE golden_corpus CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/tests/corpus/*.dxf ${PROJECT_SOURCE_DIR}/tests/corpus/*.DXF)
file(GLOB_RECURSE golden_variants CONFIGURE_DEPENDS RELATIVE ${golden_dir} ${golden_dir}/*@*.args)
list(FILTER golden_variants EXCLUDE REGEX "^complete/")
list(SORT golden_examples)
list(SORT golden_corpus)
list(SORT golden_variants)

# Each run twice: golden:PATH is the method run alone (--complete off), golden-complete:PATH
# the default run with the completion, against the references under complete/.
function(add_golden_test drawing)
  set(variant "${ARGN}")
  set(suffix)
  set(extra)
  if(NOT variant STREQUAL "")
    set(suffix @${variant})
    set(extra --variant ${variant})
  endif()
  foreach(kind golden golden-complete)
    set(name ${kind}:${drawing}${suffix})
    set(complete)
    if(kind STREQUAL "golden-complete")
      set(complete --complete-run)
    endif()
    add_test(NAME ${name}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/golden.py
        --vexhost $<TARGET_FILE:vexhost> --source-dir ${PROJECT_SOURCE_DIR} ${extra} ${complete} ${drawing})
    set_tests_properties(${name} PROPERTIES LABELS golden)
  endforeach()
endfunction()

foreach(drawing IN LISTS golden_examples golden_corpus)
  add_golden_test(${drawing})
endforeach()
# examples/a.json@step.args runs examples/a.json; corpus/x/b.dxf@y.args runs tests/corpus/x/b.dxf.
foreach(args IN LISTS golden_variants)
  string(REGEX MATCH "^(.*)@([^@/]+)\\.args$" matched ${args})
  set(drawing ${CMAKE_MATCH_1})
  set(variant ${CMAKE_MATCH_2})
  if(NOT drawing MATCHES "^examples/")
    set(drawing tests/${drawing})
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${drawing})
    message(WARNING "${golden_dir}/${args}: there is no drawing ${drawing}")
  endif()
  add_golden_test(${drawing} ${variant})
endforeach()

# A reference whose drawing was renamed or removed would silently never be compared again.
add_test(NAME golden:no-orphan-references
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/golden.py
    --source-dir ${PROJECT_SOURCE_DIR} --orphans)
set_tests_properties(golden:no-orphan-references PROPERTIES LABELS golden)

# The report's schema refuses what it should (and takes a whole report); every golden run checks
# its report against it.
add_test(NAME golden:report-schema
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/report_schema.py --self-test)
set_tests_properties(golden:report-schema PROPERTIES LABELS golden)
