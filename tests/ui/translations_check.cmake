# The English catalogue is complete: lupdate run over the windows' sources into a
# copy of the .ts must leave it as it is (no text added, none vanished), and no
# entry may be unfinished, vanished or obsolete. Run by ctest with -P; the inputs
# come from translations_check_inputs.cmake in the build folder.
include(${INPUTS})

set(copy ${WORK_DIR}/zorvane_en.ts)
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY_FILE ${TS_FILE} ${copy})
execute_process(COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} -I ${INCLUDE_DIR} ${SOURCES} -ts ${copy}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}):\n${output}")
endif()

set(fix "Run `cmake --build --preset dev --target update_translations`, then translate the new texts in res/translations/zorvane_en.ts (Qt Linguist or an editor).")
file(READ ${TS_FILE} kept)
file(READ ${copy} updated)
if(NOT kept STREQUAL updated)
  execute_process(COMMAND diff -u ${TS_FILE} ${copy} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "The English catalogue is not up to date with the windows' texts:\n${difference}\n${fix}")
endif()
foreach(bad "type=\"unfinished\"" "type=\"vanished\"" "type=\"obsolete\"" "<translation></translation>")
  string(FIND "${updated}" "${bad}" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${updated}" ${at} 200 around)
    message(FATAL_ERROR "The English catalogue has an entry with ${bad}:\n...${around}...\n${fix}")
  endif()
endforeach()
message(STATUS "The English catalogue is complete.")
