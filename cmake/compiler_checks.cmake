# Guards against compiler faults that would change the game's numbers silently.
include(CheckCXXSourceRuns)

# GCC 12 at -O2 and above drops a double -> float -> double round trip when it vectorises two of
# them side by side, and the flight narrows values to single precision on purpose in many places.
# The check is built as the configured build type builds; where the round trips are lost, the
# superword-level vectoriser is switched off for every target.
function(vorn_keep_float_round_trips)
  set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
  set(CMAKE_REQUIRED_QUIET ON)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  check_cxx_source_runs([=[
    #include <vector>
    __attribute__((noinline)) std::vector<double> pair(double x, double y) {
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    int main(int argc, char**) {
        const std::vector<double> v = pair(32.05 + (argc - 1), 0.1);
        return v[0] == static_cast<float>(32.05) && v[1] == static_cast<float>(0.1) ? 0 : 1;
    }
  ]=] VORN_FLOAT_ROUND_TRIPS_KEPT_${config})
  if(NOT VORN_FLOAT_ROUND_TRIPS_KEPT_${config})
    message(NOTICE "The compiler drops float round trips that it vectorises: building with -fno-tree-slp-vectorize")
    add_compile_options(-fno-tree-slp-vectorize)
  endif()
endfunction()

vorn_keep_float_round_trips()
