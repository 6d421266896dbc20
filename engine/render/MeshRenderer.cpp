/*
 * Reads the bounds through the filter's sharedMesh(), not mesh(), so asking for them never copies
 * a mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Bounds MeshRenderer::localBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return {};
    return filter->sharedMesh()->bounds();
}

} // namespace engine
