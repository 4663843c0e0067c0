/* Linked into the sanitizer test executables only. Mesa and SDL unload their
 * drivers at exit; LeakSanitizer then cannot name what those drivers allocated
 * and reports it as leaks of unknown origin. Keeping every library loaded lets
 * it attribute (and suppress) those allocations. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
