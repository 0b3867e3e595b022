# Build conventions shared by every folder: one static library per folder of src/,
# one test executable per library, warnings on everywhere.

set(VN_WARNINGS -Wall -Wextra)
if(VARNETOR_WERROR)
  list(APPEND VN_WARNINGS -Werror)
endif()
if(VARNETOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitized programs are large: linked as fixed-position executables they link and start
  # faster (no relocation of the whole image at each start, and the test suite starts them
  # thousands of times).
  add_link_options(-no-pie)
endif()

# Line tables only: sanitizer and crash reports keep file and line of every frame, while objects,
# archives and programs shrink to a fraction of full debug information, and with them compile,
# archive and link time. A debugger then sees no local variables: leave it off to debug.
if(VARNETOR_LINE_TABLES)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()

# lld links the large debug programs several times faster than the default linker; without it
# (not installed, or a compiler that cannot use it) the default linker stays.
if(VARNETOR_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VN_HAVE_LLD)
  if(VN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Unity build: each target's sources are compiled in batches of eight, one compiler run per
# batch, so the heavy headers (Qt, GoogleTest) are parsed once per batch instead of once per file.
# A source file joins a batch simply by being listed in its target. Inside a batch the files
# share one translation unit, so names with internal linkage (anonymous namespaces, `static`
# functions and variables), macros and `using` directives of one file are seen by the files after
# it. When two files clash that way the batch fails to compile with a redefinition or ambiguity
# error; the fix is to add one of the two files to VN_UNITY_SKIP below (path from the source root):
# it is then compiled alone, as without a unity build. Configure with -DVARNETOR_UNITY=OFF to
# compile every file alone.
if(VARNETOR_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes the .cpp files, so GCC treats their anonymous-namespace types as if they
    # came from a header and warns about classes that hold them; harmless within one batch.
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Source files compiled alone in the unity build (see above), one path from the source root a line.
set(VN_UNITY_SKIP
  src/app/SoftOptions.cpp
  src/app/UpdateCheck.cpp
  src/controls/grid/dropdown/rules/EditInput.cpp
  src/controls/grid/edit/GridEditors.cpp
  src/controls/grid/html/HTMLUtil.cpp
  src/controls/grid/io/ColumnStates.cpp
  src/controls/grid/io/XlsxReader.cpp
  src/controls/grid/paint/CellGraphics.cpp
  src/controls/tree/LazyTreeToggle.cpp
  src/exports/Ede.cpp
  src/image/CanImage.cpp
  src/image/CanopenImage.cpp
  src/image/DeviceNetImage.cpp
  src/image/DmxImage.cpp
  src/image/FieldbusSlaveImages.cpp
  src/image/KnxImage.cpp
  src/image/MasterImages.cpp
  src/image/MasterRecord.cpp
  src/mbus/MBusNetwork.cpp
  src/mbus/NetworkEditor.cpp
  src/mbus/scan/window/UScanDecode.cpp
  src/parameters/window/ParGenLayout.cpp
  src/platform/draw/TreeTheme.cpp
  src/platform/grid/StringGrid.cpp
  src/platform/serial/CommLine.cpp
  tests/app/BacnetWindowsTest.cpp
  tests/app/ProtocolTableWindowsTest.cpp
  tests/controls/button/FxButtonTest.cpp
  tests/controls/grid/column/EditorsTest.cpp
  tests/controls/grid/column/FastKeysTest.cpp
  tests/controls/grid/editors/EditorRulesTest.cpp
  tests/controls/tree/NavigationTest.cpp
  tests/exports/EdeTest.cpp
  tests/exports/MBusExportTest.cpp
  tests/image/CanImageTest.cpp
  tests/image/CanopenImageTest.cpp
  tests/image/FieldbusSlaveImagesTest.cpp
  tests/image/KnxImageTest.cpp
  tests/image/MBusBankTest.cpp
  tests/image/MBusImagesTest.cpp
  tests/image/MasterImagesTest.cpp
  tests/image/ModbusImagesTest.cpp
  tests/image/ParGenRecordTest.cpp
  tests/image/SnmpImagesTest.cpp
  tests/mbus/decode/AesTest.cpp
  tests/parameters/ParGenCheckTest.cpp
  tests/platform/draw/CanvasShapesTest.cpp
  tests/platform/draw/CanvasTest.cpp
  tests/platform/draw/CanvasTextTest.cpp
  tests/platform/draw/FramesTest.cpp
  tests/platform/draw/GraphicsTest.cpp
  tests/platform/draw/ThemeTest.cpp
  tests/platform/grid/StringGridTest.cpp
  tests/platform/net/PingTest.cpp
  tests/update/BootSerTest.cpp
  tests/update/PingCheckTest.cpp
)

# Adds every CMakeLists.txt found below DIR. A folder's list defines only its own targets and
# never adds sub-folders itself, so new folders join the build without touching any other list.
function(vn_add_all_subdirectories dir)
  file(GLOB_RECURSE lists RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${dir}/${d})
  endforeach()
endfunction()

# vn_library(NAME SOURCES ... [DEPS ...])
function(vn_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VN_WARNINGS})
  target_compile_definitions(${name} PUBLIC VARNETOR_CONVERTER_TYPE=${VARNETOR_CONVERTER_TYPE}
                                            QT_NO_KEYWORDS)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(VARNETOR_PCH)
    _vn_pch_donor(vn_library_pch LIB)
    target_precompile_headers(${name} REUSE_FROM vn_library_pch)
  endif()
endfunction()

# With VARNETOR_PCH the libraries share one precompiled header (Qt's strings and the standard
# containers) and the test programs two (GoogleTest and Qt), one for the window tests and one for
# the others. Each is made once by a small target whose flags and command-line definitions are a
# subset of those of every target that uses it: GCC takes a precompiled header only when the
# macros it was made with are defined the same way, and otherwise silently reads the headers as
# text (correct, only slow; -Winvalid-pch tells). Qt's test library stays out of the makers and
# <QTest> out of the headers: it defines each test program's own folders on the command line.
function(_vn_pch_donor name kind)
  if(TARGET ${name})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Compiles a shared precompiled header.\n")
  add_library(${name} STATIC ${src})
  target_compile_options(${name} PRIVATE ${VN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE VARNETOR_CONVERTER_TYPE=${VARNETOR_CONVERTER_TYPE} QT_NO_KEYWORDS)
  set(headers <QByteArray> <QObject> <QString> <QStringList> <QVariant>
              <algorithm> <functional> <memory> <optional> <string> <vector>)
  if(kind STREQUAL "LIB")
    target_link_libraries(${name} PRIVATE Qt6::Core)
  else()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE VN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                               VN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    if(kind STREQUAL "GUI")
      target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core GTest::gtest GTest::gmock)
      list(APPEND headers <QApplication> <QWidget>)
    else()
      target_link_libraries(${name} PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    endif()
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# vn_test(NAME SOURCES ... [DEPS ...] [GUI] [TIMEOUT seconds])
# GUI tests get a QApplication on the offscreen platform with a fixed font and style;
# the others a QCoreApplication. TIMEOUT bounds each of the binary's tests in ctest.
function(vn_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(A_GUI)
    target_link_libraries(${name} PRIVATE vn_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE vn_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE VN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                             VN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(VARNETOR_PCH)
    if(A_GUI)
      _vn_pch_donor(vn_test_pch_gui GUI)
      target_precompile_headers(${name} REUSE_FROM vn_test_pch_gui)
    else()
      _vn_pch_donor(vn_test_pch_core TEST)
      target_precompile_headers(${name} REUSE_FROM vn_test_pch_core)
    endif()
  endif()
  set(timeout)
  if(A_TIMEOUT)
    set(timeout TIMEOUT ${A_TIMEOUT})
  endif()
  vn_test_entries(${name} ${timeout})
endfunction()

# vn_test_entries(NAME [TIMEOUT seconds]): the ctest entries of a GoogleTest program whose main
# runs its tests through testing_support::EachAlone (every test main of tests/support does).
# Every test must pass alone, in a fresh process, and with its whole binary in any order; three
# kinds of entries prove it:
# - NAME.alone runs every test of the binary alone: the binary starts once, makes its application
#   object (and reads the fonts, for window tests) and forks a child per test before any test
#   state exists, so each test still starts from the same fresh state, without paying once per
#   test for loading, sanitizer set-up, static initialisation and the application (with ASan
#   they cost more than most tests). A child leaves as soon as its test has reported, without
#   the exit work (the application's and the statics' destruction, the leak check): the
#   NAME.whole entry runs every one of these tests in one process and does that work once, so
#   every test's leaks and every destructor are still checked. TIMEOUT bounds each test there
#   (1500 s, ctest's usual bound, without one).
# - NAME.whole runs the binary whole in a shuffled order (the seed is printed), so a test that
#   leans on or spoils another's leftovers fails; ASan also catches handlers that write to a
#   finished test's locals there, and the leak check at its exit covers every test.
# - With VARNETOR_SINGLE_TESTS (on by default), one entry per test, found by
#   gtest_discover_tests when ctest starts and labelled `single`, so that `ctest -R <test name>`
#   runs one test. They repeat what NAME.alone proves at one process start each, and finding
#   them runs every changed binary once more, one after the other, before the first test starts:
#   scripts/test configures them away (and runs ctest -LE single besides).
function(vn_test_entries name)
  cmake_parse_arguments(A "" "TIMEOUT" "" ${ARGN})
  set(timeout)
  set(each_timeout 1500)
  if(A_TIMEOUT)
    set(timeout TIMEOUT ${A_TIMEOUT})
    set(each_timeout ${A_TIMEOUT})
  endif()
  if(VARNETOR_SINGLE_TESTS)
    # A sanitized binary on a busy machine can take longer than the default 5 s to list its tests.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS single ${timeout})
  endif()
  add_test(NAME ${name}.alone COMMAND ${name} --each_alone --each_alone_timeout=${each_timeout})
  set_tests_properties(${name}.alone PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.whole PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION
                       "ASAN_OPTIONS=string_append::detect_stack_use_after_return=1")
endfunction()

# vn_bench(NAME SOURCES ... [DEPS ...])
function(vn_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vn_fuzz(NAME SOURCES ... [DEPS ...] CORPUS dir)
# A harness for a parser of outside input: SOURCES define LLVMFuzzerTestOneInput. The test suite
# always replays every file of the seed corpus through it as an ordinary test (NAME_replay), so
# CI proves the seeds cost nothing and crash nothing; with VARNETOR_FUZZ on a clang build the
# same sources also become a libFuzzer binary NAME in <build>/fuzzers for scripts/fuzz.
function(vn_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT name MATCHES "^fuzz_")
    message(FATAL_ERROR "fuzz harness names begin with fuzz_: ${name}")
  endif()
  if(VARNETOR_TESTS)
    add_executable(${name}_replay ${A_SOURCES})
    target_compile_options(${name}_replay PRIVATE ${VN_WARNINGS})
    target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/fuzz)
    target_link_libraries(${name}_replay PRIVATE vn_fuzz_replay_main ${A_DEPS})
    add_test(NAME ${name}.replay COMMAND ${name}_replay ${A_CORPUS})
    set_tests_properties(${name}.replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(VARNETOR_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE ${VN_WARNINGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/fuzz)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  endif()
endfunction()

# Every target of the build below DIR (directory scope walk).
function(_vn_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vn_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level list, when every target exists:
# - marks the sources of VN_UNITY_SKIP to be compiled alone, in whichever target lists them;
# - switches AUTOMOC on for the targets that need moc: a source, or the header of the same name
#   beside it (the one AUTOMOC would scan), declares Q_OBJECT, Q_GADGET or Q_NAMESPACE or
#   includes a moc output. Targets without such a source skip the scan and the empty compile.
function(vn_finish_targets)
  _vn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(skip_abs)
  foreach(p IN LISTS VN_UNITY_SKIP)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${p})
      message(WARNING "VN_UNITY_SKIP names a file that does not exist: ${p}")
    endif()
    list(APPEND skip_abs ${PROJECT_SOURCE_DIR}/${p})
  endforeach()
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(tdir ${t} SOURCE_DIR)
    set(needs_moc OFF)
    foreach(s IN LISTS srcs)
      if(NOT s MATCHES "\\.(cpp|cc|cxx|h|hpp)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${tdir} NORMALIZE OUTPUT_VARIABLE abs)
      if(abs IN_LIST skip_abs)
        set_source_files_properties(${abs} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
      if(NOT needs_moc)
        set(scan ${abs})
        if(s MATCHES "\\.(cpp|cc|cxx)$")
          cmake_path(REMOVE_EXTENSION abs LAST_ONLY OUTPUT_VARIABLE stem)
          list(APPEND scan ${stem}.h ${stem}.hpp ${stem}_p.h)
        endif()
        foreach(f IN LISTS scan)
          if(EXISTS ${f})
            file(STRINGS ${f} hits REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)|^[ \t]*#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
            if(hits)
              set(needs_moc ON)
              break()
            endif()
          endif()
        endforeach()
      endif()
    endforeach()
    if(needs_moc)
      set_target_properties(${t} PROPERTIES AUTOMOC ON)
    endif()
  endforeach()
endfunction()
