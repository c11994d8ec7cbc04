#pragma once

// The UI draws the same sprites as the sprite renderer.
#include "engine/render/components/SpriteRenderer.h"
