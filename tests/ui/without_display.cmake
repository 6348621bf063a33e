# Runs the program with no display in its environment: it has to say so in one line and end
# with a non-zero exit code. Run by the test varnelo_without_display as
#   cmake -DPROGRAM=varnelo -P without_display.cmake
if(NOT PROGRAM)
    message(FATAL_ERROR "PROGRAM is not set")
endif()
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output TIMEOUT 60)

string(REGEX REPLACE "\n$" "" line "${output}")
if(line STREQUAL "" OR line MATCHES "\n")
    message(FATAL_ERROR "expected one line, got:\n${output}")
endif()
if(NOT line MATCHES "没有可用的图形显示.*no display")
    message(FATAL_ERROR "the line does not tell of the missing display: ${line}")
endif()
# A number other than 0: a crash or a timeout gives a text instead.
if(NOT result MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "expected a non-zero exit code, got: ${result}")
endif()
