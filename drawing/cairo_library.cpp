#include "drawing/cairo_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace tervane {

namespace {

std::string LoadFailure(const char* soname) {
    const char* why = dlerror();
    return std::string("cannot draw: ") + soname +
           " could not be loaded: " + (why ? why : "no reason given");
}

}  // namespace

CairoLibrary LoadCairoLibrary(const char* cairoSoname, const char* pngSoname) {
    CairoLibrary library;
    const auto open = [&](const char* soname) -> void* {
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            library.error = LoadFailure(soname);
        return handle;
    };
    const auto find = [&](void* handle, const char* soname, const char* name, auto& pointer) {
        if (!library.error.empty())
            return;
        dlerror();
        void* symbol = dlsym(handle, name);
        if (!symbol) {
            library.error = LoadFailure(soname);
            return;
        }
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
    };

    void* cairo = open(cairoSoname);
    void* png = cairo ? open(pngSoname) : nullptr;
    if (png) {
#define TERVANE_FIND_CAIRO(name) find(cairo, cairoSoname, #name, library.api.name);
#define TERVANE_FIND_PNG(name) find(png, pngSoname, #name, library.api.name);
        TERVANE_CAIRO_FUNCTIONS(TERVANE_FIND_CAIRO)
        TERVANE_PNG_FUNCTIONS(TERVANE_FIND_PNG)
#undef TERVANE_FIND_CAIRO
#undef TERVANE_FIND_PNG
    }
    if (!library.error.empty()) {
        if (png)
            dlclose(png);
        if (cairo)
            dlclose(cairo);
        library.api = {};
    }
    return library;
}

const CairoLibrary& TheCairoLibrary() {
    static const CairoLibrary library = LoadCairoLibrary(kCairoSoname, kPngSoname);
    return library;
}

}  // namespace tervane
