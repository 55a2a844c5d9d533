# The code's form: clang-format 14 with the repository's .clang-format, on
# every C++ source and header of the tree.
#   clang-format        reformats them
#   clang-format-check  fails when one of them is not in that form (CI runs it)
set(lorvane_formatted)
foreach(dir shared show platform editor player tests bench fuzz)
  file(GLOB_RECURSE lorvane_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(APPEND lorvane_formatted ${lorvane_sources})
endforeach()

find_program(LORVANE_CLANG_FORMAT NAMES clang-format-14 clang-format)
set(lorvane_format_version "")
if(LORVANE_CLANG_FORMAT)
  execute_process(COMMAND ${LORVANE_CLANG_FORMAT} --version OUTPUT_VARIABLE lorvane_format_version)
endif()
if(lorvane_format_version MATCHES "version 14\\.")
  add_custom_target(clang-format
    COMMAND ${LORVANE_CLANG_FORMAT} -i ${lorvane_formatted}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Formatting every source file with clang-format 14")
  add_custom_target(clang-format-check
    COMMAND ${LORVANE_CLANG_FORMAT} --dry-run --Werror ${lorvane_formatted}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Checking the form of every source file with clang-format 14")
else()
  # Without clang-format 14 the check cannot pass: tools/setup.sh installs it.
  add_custom_target(clang-format-check
    COMMAND ${CMAKE_COMMAND} -E echo "clang-format 14 is needed for clang-format-check (tools/setup.sh installs it)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
