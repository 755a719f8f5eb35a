# The seed corpora in the suite: each fuzz target built again around a plain main
# (ReplayCorpus.cpp) instead of libFuzzer, with the suite's compiler and options (so with the
# sanitizers in the sanitizer build), and a test that runs every input of corpus/NAME through
# it. Included from tests/CMakeLists.txt.
set(WIK_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# wik_fuzz_replay(NAME [EXTRA SOURCES] LIBS ...): fuzz_NAME.cpp as fuzz_replay_NAME and the test
# fuzz_corpus_NAME.
function(wik_fuzz_replay name)
  cmake_parse_arguments(R "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_replay_${name} ${WIK_FUZZ_DIR}/fuzz_${name}.cpp ${WIK_FUZZ_DIR}/ReplayCorpus.cpp
                 ${R_SOURCES})
  target_include_directories(fuzz_replay_${name} PRIVATE ${WIK_FUZZ_DIR})
  target_link_libraries(fuzz_replay_${name} PRIVATE ${R_LIBS})
  add_test(NAME fuzz_corpus_${name} COMMAND fuzz_replay_${name} ${WIK_FUZZ_DIR}/corpus/${name})
  set_tests_properties(fuzz_corpus_${name} PROPERTIES LABELS pure TIMEOUT 600)
endfunction()

wik_fuzz_replay(json LIBS wik_json nlohmann_json::nlohmann_json)
wik_fuzz_replay(savedlogin LIBS wik_memtable)
wik_fuzz_replay(urlrule SOURCES ${PROJECT_SOURCE_DIR}/ordersvc/KalvoroUrl.cpp LIBS wik_rest Qt6::Core)
target_include_directories(fuzz_replay_urlrule PRIVATE ${PROJECT_SOURCE_DIR}/ordersvc)
wik_fuzz_replay(charset LIBS wik_rest)
wik_fuzz_replay(errortext LIBS wik_app_platform)
