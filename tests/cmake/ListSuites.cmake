# Run by ctest before the tests: one test per test suite of ${exe}, all of the suite's tests in
# one process, started through ${launcher} if there is one. The list is made again whenever the
# program or the settings that call this are newer than it.
if(NOT EXISTS "${out}" OR "${exe}" IS_NEWER_THAN "${out}" OR "${settings}" IS_NEWER_THAN "${out}")
  execute_process(COMMAND "${exe}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${exe} could not list its tests (${rc}):\n${errors}")
  endif()
  set(script "")
  set(command "[==[${exe}]==]")
  if(launcher)
    set(command "[==[${launcher}]==] ${command}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suites start at the left margin ("Suite." or "Prefix/Suite.", a typed one followed by a
    # comment); their tests are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script "add_test([==[${suite}]==] ${command} [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
    endif()
  endforeach()
  file(WRITE "${out}" "${script}")
endif()
include("${out}")
