// Writes the procedural models:  modelgen --out <content/Generated/Models> [--stamp <file>]
// The stamp file is touched once every model is written, so the build knows the folder is complete.
#include "tools/modelgen/ModelGen.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    std::string out, stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view arg = argv[i];
        if (arg == "--out")
            out = argv[i + 1];
        else if (arg == "--stamp")
            stamp = argv[i + 1];
        else
            out.clear();
    }
    if (out.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: modelgen --out <models folder> [--stamp <file>]\n");
        return 2;
    }
    std::string error;
    if (!modelgen::WriteModels(out, error)) {
        std::fprintf(stderr, "modelgen: %s\n", error.c_str());
        return 1;
    }
    if (!stamp.empty())
        std::ofstream(stamp) << "models written\n";
    return 0;
}
