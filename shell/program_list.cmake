# The programs' names, read from the program table (programs.cpp), which is the one place that lists them: the
# build makes its targets, manual pages and installed files from this list, and the scripts and package tests
# ask it for the names.
#   include(shell/program_list.cmake) then picturegen_program_list(VARIABLE): the names, in the table's order
#   cmake -P shell/program_list.cmake: the names, one a line, on standard output
# A row of the table starts with its name in quotes on a line of its own, indented by four spaces, between the
# table's opening line and its closing "};"; nothing else in the table starts so.

set(PICTUREGEN_PROGRAM_TABLE ${CMAKE_CURRENT_LIST_DIR}/programs.cpp)

function(picturegen_program_list variable)
  file(STRINGS ${PICTUREGEN_PROGRAM_TABLE} lines)
  set(names)
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^constexpr Program kPrograms\\[\\] = {$")
      set(inside TRUE)
    elseif(inside AND line STREQUAL "};")
      set(inside FALSE)
    elseif(inside AND line MATCHES "^    {\"([a-z][a-z0-9_]*)\",")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${PICTUREGEN_PROGRAM_TABLE}: no program rows found in kPrograms")
  endif()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  picturegen_program_list(names)
  foreach(name IN LISTS names)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${name})
  endforeach()
endif()
