// Writes the humanoid model prefabs: playergen --out <folder> [--layer N] [--name Player|NPC] [--body-hit-zone]
#include "tools/playergen/PlayerGen.h"

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    std::string out;
    std::string name = "Player";
    // Used when --layer is not given. The tests expect the stored player models on 6 and the NPC
    // ones on 15, so generating those needs the option.
    int layer = 8;
    bool bodyHitZone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that lacks its value fails the bound check and falls through to the usage
        // error.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--body-hit-zone") {
            // Makes the simple model's capsule a hit zone besides the head, giving the two
            // hittables the tests count.
            bodyHitZone = true;
        } else if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--layer" && i + 1 < argc) {
            const std::string_view v = argv[++i];
            if (std::from_chars(v.data(), v.data() + v.size(), layer).ec != std::errc()) {
                std::cerr << "playergen: --layer takes a layer number\n";
                return 2;
            }
        } else {
            std::cerr << "usage: playergen --out <folder> [--layer N] [--name Player|NPC] [--body-hit-zone]\n";
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << "usage: playergen --out <folder> [--layer N] [--name Player|NPC] [--body-hit-zone]\n";
        return 2;
    }
    std::string error;
    // Exit code 1 means writing failed, 2 a bad command line. With NPC as name the files are
    // NPCModel.prefab.json and NPCRagdollModel.prefab.json.
    if (!playergen::WritePlayerModels(out, layer, error, name, bodyHitZone)) {
        std::cerr << "playergen: " << error << "\n";
        return 1;
    }
    std::cout << "playergen: wrote the " << name << " models into " << out << "\n";
    return 0;
}
