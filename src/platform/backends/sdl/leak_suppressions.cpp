// Under LeakSanitizer: libdbus, through which SDL reaches the desktop's input
// methods, keeps its connection data until the process ends. The sanitizer
// reads this from the program itself, not from a module it opens later, so
// the file is linked into every program that may open a window. The list of
// suppressions used is not printed: a run's standard error stays its own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
