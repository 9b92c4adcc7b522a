# Manual pages of the command-line programs, made from their --help and --version.
find_program(HELP2MAN_EXECUTABLE help2man)
if(NOT HELP2MAN_EXECUTABLE)
  message(WARNING "help2man not found: the manual pages are neither made nor installed")
endif()

function(fex_add_command_line_manual program description)
  if(NOT HELP2MAN_EXECUTABLE)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info --no-discard-stderr --section=1
            --name=${description} --output=${page} $<TARGET_FILE:${program}>
    DEPENDS ${program}
    COMMENT "Making the manual page of ${program}"
    VERBATIM)
  add_custom_target(${program}_manual ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
