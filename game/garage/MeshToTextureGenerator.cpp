#include "game/garage/MeshToTextureGenerator.h"

namespace DevAroridi {

MeshToTextureGenerator* MeshToTextureGenerator::Instance = nullptr;

// The garage subsystem fills it in.
void MeshToTextureGenerator::CreateInstance() {}

} // namespace DevAroridi
