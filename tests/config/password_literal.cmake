# Every password setting becomes a literal that compiles and stands for the same text: each
# case gives the setting and the literal's text between its quotes.
list(APPEND CMAKE_MODULE_PATH ${MODULES})
include(CppStringLiteral)

function(expect_literal setting expected)
    varnelo_cpp_string_literal(literal "${setting}")
    if(NOT literal STREQUAL expected)
        message(SEND_ERROR "setting [${setting}]: literal [${literal}], expected [${expected}]")
    endif()
endfunction()

expect_literal("lamp4829" "lamp4829")
expect_literal("pa\"ss" "pa\\\"ss")
expect_literal("back\\slash" "back\\\\slash")
expect_literal("end\\" "end\\\\")
expect_literal("\\\"" "\\\\\\\"")
expect_literal("a\nb\rc" "a\\nb\\rc")
expect_literal("题库;pw" "题库;pw")
