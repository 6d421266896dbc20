#pragma once
#include "engine/math/Rect.h"
#include "engine/resources/Asset.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

// A texture (a loaded picture or a render target) shown in the rect, with the part of the
// texture to show given by uvRect.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Asset>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Asset> texture) { texture_ = std::move(texture); }
    Rect uvRect() const { return uvRect_; }
    void set_uvRect(const Rect& r) { uvRect_ = r; }

    void Populate(UIDrawList& list, const UIDrawContext& ctx) const override;
    bool AddDrawInputs(DrawInputs& inputs) const override;

private:
    friend void RegisterUITypes();
    std::shared_ptr<Asset> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace engine
