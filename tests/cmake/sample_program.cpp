// A program that carries version data. It writes to stdout, a data object of
// the C library, so that the linker copies that object into the program: the
// exported-symbol check must set such copies aside.
#include <cstdio>

int main() { return std::fputs("", stdout) < 0 ? 1 : 0; }
