// Linked into the sanitizer build only. The GL driver is loaded at run time and unloaded again before
// the leak check runs at exit, so its leftovers would show as leaks from an unknown module that no
// suppression can name. Refusing to unload keeps the driver's name on its frames, and the suppressions
// in lsan.supp then match it. Unloading is only ever skipped, so nothing else changes.
#include <dlfcn.h>

extern "C" int dlclose(void*) {
    return 0;
}
