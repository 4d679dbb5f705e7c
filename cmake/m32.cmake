# A 32-bit x86 build on a 64-bit Debian host, as the phones ran (4-byte pointers, size_t and
# long): `cmake -B build/m32 -G Ninja --toolchain cmake/m32.cmake ...`. It needs the i386
# multiarch development packages of the outside libraries (dpkg --add-architecture i386, then
# the ":i386" form of the -dev packages scripts/install-deps lists) and the 32-bit runtimes of
# the compiler (g++-multilib; clang's i386 sanitizer runtimes come with libclang-rt-14-dev).
# No preset uses it.
# The phones' floating point rounds every operation to its type, as SSE's scalar arithmetic does
# and the x87 unit does not; and they have no SSE, so the code's vector paths are left out.
set(zemra_m32_flags "-m32 -msse2 -mfpmath=sse -U__SSE__ -U__SSE2__")
set(CMAKE_C_FLAGS_INIT "${zemra_m32_flags}")
set(CMAKE_CXX_FLAGS_INIT "${zemra_m32_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# pkg-config and the find modules look at the i386 libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
