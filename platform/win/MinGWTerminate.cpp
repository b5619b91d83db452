// MinGW only (not built with MSVC). libstdc++'s default terminate handler prints the exception's
// demangled type, which links the whole demangler into the program; a resident tool that reports
// every error itself has no use for it, and std::terminate still ends the process.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    std::abort();
}

} // namespace __gnu_cxx
