/* Linked into the sanitizer test executables. The sanitizer runtimes read these
 * before main, so the options hold however a test is started (ctest, by hand,
 * under a debugger) without depending on the environment. */

/* intercept_tls_get_addr=0: the runtime's record of dynamically allocated
 * thread-local blocks goes wrong for the GL driver's modules on this glibc, and
 * the exit-time leak check then crashes reading a block that is not there.
 * Static TLS and every stack are still scanned.
 * detect_stack_use_after_return=1: locals live in frames on the heap that are
 * kept poisoned after their function returns, so that an object left holding
 * a pointer to a finished function's local (a test body's, once the fixture
 * tears down) is reported where it writes through it. */
const char* __asan_default_options(void)
{
    return "detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0:detect_stack_use_after_return=1";
}

const char* __lsan_default_options(void)
{
    return "print_suppressions=0";
}

/* D-Bus keeps process-lifetime allocations that it never frees. */
const char* __lsan_default_suppressions(void)
{
    return "leak:libdbus-1.so\n";
}

const char* __ubsan_default_options(void)
{
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __tsan_default_options(void)
{
    return "halt_on_error=1:second_deadlock_stack=1";
}
