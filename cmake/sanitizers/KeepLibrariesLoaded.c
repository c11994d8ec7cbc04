/* Preloaded into the test programs of the asan preset: libraries are never unloaded, so that LeakSanitizer,
 * which reports at exit, still knows which library a leak came from and its suppressions can name it (the GL
 * driver and its loaders are unloaded before exit otherwise, and their leaks have no module). */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
