// What std::terminate does in this program: end it. The standard library's
// own handler prints the name of the escaped exception on the console, which
// a window program does not have, and brings its name demangler and a printf
// with it (about a sixth of the program's size); this definition replaces it.
// No exception is meant to get here: every window procedure catches.

#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
