# Builds the seam probes: the one that keeps to platform/ and vocabulary/ must build, the ones
# that include an engine or backend header must fail on that include.
# cmake -DBUILD_DIR=... -P check_seam.cmake
function(probe target expect_ok header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${target} should build:\n${out}${err}")
  endif()
  if(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "${target} built, but it includes ${header} from a Script")
    endif()
    string(FIND "${out}${err}" "${header}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${target} failed for another reason than ${header}:\n${out}${err}")
    endif()
  endif()
endfunction()
probe(zarnik_seam_probe_platform TRUE "")
probe(zarnik_seam_probe_engine FALSE "engine/core/world.h")
probe(zarnik_seam_probe_backend FALSE "backends/desktop/curl_web.h")
message(STATUS "the seam holds")
