# Cross build for 64-bit Windows with Debian's clang and LLVM's linker instead of GCC and GNU ld:
# the same MinGW-w64 runtime and resource compiler, and the C++ library of Debian's MinGW-w64 GCC
# (posix threads).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)

# The MinGW-w64 headers and libraries only: without a sysroot clang adds the host's /usr/include
# and /usr/lib to the search paths.
set(CMAKE_SYSROOT /usr/x86_64-w64-mingw32)

# clang finds a GCC installation only in a folder named for a plain version number; Debian names
# it 12-posix, so its C++ headers and libraries are named here, found through the GCC driver.
execute_process(COMMAND x86_64-w64-mingw32-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE mingw_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(mingw_gcc_dir "${mingw_libgcc}" DIRECTORY)
set(mingw_cxx_headers "${mingw_gcc_dir}/include/c++")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${mingw_cxx_headers} -isystem ${mingw_cxx_headers}/x86_64-w64-mingw32 -isystem ${mingw_cxx_headers}/backward")
# -pthread: the posix-threads libstdc++ needs winpthreads, which the GCC driver adds by itself.
# lld rather than GNU ld, which warns about every type name that clang and GCC lay out apart.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${mingw_gcc_dir} -pthread -fuse-ld=lld")
