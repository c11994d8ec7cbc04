#include "engine/core/Log.h"

int main(int, char**)
{
    engine::Log::Info("velk: the engine is being built; nothing to run yet");
    return 0;
}
