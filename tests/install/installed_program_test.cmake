# Starts the installed program through bin/varnelo. CASE:
#   shipped_bank   no argument: the bank beside the real executable, first question shown
#   bank_argument  a bank of one's own by relative path, also named .accdb, also with a password of
#                  its own (asked for); a missing one named in the box
#   anthology_banks  each bank of banks/ by its full path
#   command_line   --help, --version, a wrong option, no display, a display that is unreachable
set(program ${PREFIX}/bin/varnelo)
set(tool ${PREFIX}/bin/varnelo-bank)

# Runs the program offscreen with the report library; sets <out> to its report lines.
function(run_reported out)
    set(ENV{QT_QPA_PLATFORM} offscreen)
    set(ENV{LD_PRELOAD} ${REPORT})
    execute_process(COMMAND ${program} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
                    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE errors TIMEOUT 60)
    unset(ENV{LD_PRELOAD})
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "varnelo ${ARGN} ended with ${result}:\n${report}\n${errors}")
    endif()
    set(${out} "${report}" PARENT_SCOPE)
endfunction()

function(expect_line report line)
    string(FIND "${report}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "expected the line '${line}' in the report:\n${report}")
    endif()
endfunction()

function(expect_no_box report)
    if(report MATCHES "(^|\n)box\t")
        message(FATAL_ERROR "unexpected message box:\n${report}")
    endif()
endfunction()

# Runs without a report; sets <code> and <text> (standard output and error together).
function(run_plain code text)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output TIMEOUT 60)
    set(${code} "${result}" PARENT_SCOPE)
    set(${text} "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR}/${CASE})
file(MAKE_DIRECTORY ${WORK_DIR}/${CASE})
set(WORK_DIR ${WORK_DIR}/${CASE})

if(CASE STREQUAL "shipped_bank")
    file(STRINGS ${QUESTIONS} lines LIMIT_COUNT 2 ENCODING UTF-8)
    list(GET lines 1 first)
    string(REGEX REPLACE "^[^,]*,([^,]*),.*$" "\\1" first_question "${first}")
    run_reported(report)
    expect_no_box("${report}")
    expect_line("${report}" "window\tVarnelo诗词问答")
    expect_line("${report}" "text\t${first_question}")

elseif(CASE STREQUAL "bank_argument")
    file(WRITE ${WORK_DIR}/own.csv "ID,QUESTION,ANSWER\n7,自己的第一题,答案一\n9,自己的第二题,答案二\n")
    execute_process(COMMAND ${tool} create own.mdb INPUT_FILE ${WORK_DIR}/own.csv
                    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "varnelo-bank create failed: ${result}")
    endif()
    run_reported(report own.mdb)
    expect_no_box("${report}")
    expect_line("${report}" "text\t自己的第一题")
    # The name's extension plays no part: a bank named .accdb opens the same way.
    file(COPY_FILE ${WORK_DIR}/own.mdb ${WORK_DIR}/own.accdb)
    run_reported(report own.accdb)
    expect_no_box("${report}")
    expect_line("${report}" "text\t自己的第一题")
    # A bank with a password of its own: the program asks for it; cancelled, the refusal is
    # reported and the window opens.
    execute_process(COMMAND ${tool} create other.accdb --password other
                    INPUT_FILE ${WORK_DIR}/own.csv WORKING_DIRECTORY ${WORK_DIR}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "varnelo-bank create failed: ${result}")
    endif()
    run_reported(report other.accdb)
    expect_line("${report}" "dialog\t输入题库密码")
    if(NOT report MATCHES "dialog\t[^\n]*\nbox\tVarnelo诗词问答\t[^\n]+\nwindow\tVarnelo诗词问答\n")
        message(FATAL_ERROR "expected the dialog, the refusal and the window:\n${report}")
    endif()

    # A bank that is not there: the missing-file box with the full path, then the window.
    run_reported(report "not here.mdb")
    expect_line("${report}" "box\t错误\t找不到数据库文件：${WORK_DIR}/not here.mdb")
    expect_line("${report}" "window\tVarnelo诗词问答")
    # A folder is no bank either.
    run_reported(report ${WORK_DIR})
    expect_line("${report}" "box\t错误\t找不到数据库文件：${WORK_DIR}")

elseif(CASE STREQUAL "anthology_banks")
    # Each installed bank, started by its full path as the desktop entry's actions start it:
    # its source's first question, no box.
    get_filename_component(data_dir ${QUESTIONS} DIRECTORY)
    foreach(name tang300 songci300 qianjiashi xiaoxue-chuzhong)
        file(STRINGS ${data_dir}/${name}.csv lines LIMIT_COUNT 2 ENCODING UTF-8)
        list(GET lines 1 first)
        string(REGEX REPLACE "^[^,]*,([^,]*),.*$" "\\1" first_question "${first}")
        run_reported(report ${PREFIX}/lib/varnelo/banks/${name}.mdb)
        expect_no_box("${report}")
        expect_line("${report}" "text\t${first_question}")
    endforeach()

elseif(CASE STREQUAL "command_line")
    unset(ENV{DISPLAY})
    unset(ENV{WAYLAND_DISPLAY})
    unset(ENV{QT_QPA_PLATFORM})
    foreach(option --help -h)
        run_plain(code text ${program} ${option})
        if(NOT code EQUAL 0 OR NOT text MATCHES "varnelo \\[题库.mdb\\]")
            message(FATAL_ERROR "varnelo ${option}: ${code}\n${text}")
        endif()
    endforeach()
    run_plain(code text ${program} --version)
    if(NOT code EQUAL 0 OR NOT text STREQUAL "varnelo ${VERSION}\n")
        message(FATAL_ERROR "varnelo --version: ${code}\n${text}")
    endif()
    run_plain(code text ${tool} --version)
    if(NOT code EQUAL 0 OR NOT text STREQUAL "varnelo-bank ${VERSION}\n")
        message(FATAL_ERROR "varnelo-bank --version: ${code}\n${text}")
    endif()

    # No display at all, and a display that is set but cannot be reached: the same one line
    # and exit code 1.
    set(no_display_line "Varnelo诗词问答：没有可用的图形显示 (no display: set DISPLAY or WAYLAND_DISPLAY)\n")
    run_plain(code text ${program})
    if(NOT code EQUAL 1 OR NOT text STREQUAL no_display_line)
        message(FATAL_ERROR "without a display: ${code}\n${text}")
    endif()
    set(ENV{DISPLAY} :97)
    run_plain(code text ${program})
    if(NOT code EQUAL 1 OR NOT text STREQUAL no_display_line)
        message(FATAL_ERROR "with an unreachable display: ${code}\n${text}")
    endif()
    unset(ENV{DISPLAY})

    # A wrong option or a second file: one line, exit code 2.
    set(ENV{QT_QPA_PLATFORM} offscreen)
    foreach(arguments "--frobnicate" "a.mdb;b.mdb")
        run_plain(code text ${program} ${arguments})
        string(REGEX REPLACE "\n$" "" line "${text}")
        if(NOT code EQUAL 2 OR line STREQUAL "" OR line MATCHES "\n")
            message(FATAL_ERROR "varnelo ${arguments}: ${code}\n${text}")
        endif()
    endforeach()
else()
    message(FATAL_ERROR "unknown CASE ${CASE}")
endif()
