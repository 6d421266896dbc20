/*
 * Stores poses relative to the parent and derives world poses on demand. A pose write or a new
 * parent stamps only the transform itself; a read takes the newest stamp along its parent chain
 * and recomputes a cached rotation or matrix whose stamp differs. Descendants therefore need no
 * notice when an ancestor moves. World-space setters convert through the parent into local values,
 * so the local pose stays the single source of truth.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A parent taken from this transform's own subtree would close a loop, and the walks up
    // parent_ would never end.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Error("Can't parent '" + gameObject().name() + "' under its own descendant");
        return;
    }
    // Read before the link changes, since these values derive from the old parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    if (parent_) parent_->RemoveChild(this);
    LinkParent(newParent);
    GameObject::TreeChanged();
    // A fresh stamp is needed even if the local pose stays the same: the caches were computed
    // through the old chain.
    Moved();
    if (newParent) {
        newParent->children_.push_back(this);
        if (newParent->gameObject().scene() != gameObject().scene())
            World::Get().MoveToScene(&gameObject(), newParent->gameObject().scene());
    }
    if (worldPositionStays) {
        set_position(pos);
        set_rotation(rot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one;
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        // Dividing by the parent's scale undoes lossyScale(): world scale 2 under a parent scaled
        // 4 gives 0.5 locally. An axis where the parent is almost zero keeps the world value
        // instead of dividing.
        localScale_ = Vector3(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
        Moved();
    }
    OnParentSet();
    gameObject().RefreshActive();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = gameObject().scene() ? gameObject().scene()->GetRootGameObjects() : std::vector<GameObject*>{};
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        // A root that is not in its scene's list, or has no scene, reports index 0.
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return; // root order is creation order
    GameObject::TreeChanged();
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the erase, when the list is one shorter: with three siblings, index 3 becomes
    // 2, which is the end. SetAsLastSibling() relies on this.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Takes one path part per pass: "a/b" looks for "a" among the children, then for "b" under it. The
// first live match in sibling order wins and there is no backtracking, so a second "a" is never
// searched. A missing part ends the walk with null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    while (t && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part && !c->gameObject().destroyed()) {
                next = c;
                break;
            }
        t = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(t);
}

void Transform::DetachChildren() {
    // Iterates over a copy because each SetParent() call erases the child from children_.
    auto kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

const Matrix4x4& Transform::WorldMatrixAsOf(std::uint64_t at) const {
    if (!parent_) {
        worldMatrix_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        // The local matrix has its own stamp, movedAt_, so an ancestor's move costs only the
        // multiplication below.
        if (localMatrixAt_ != movedAt_) {
            localMatrix_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
            localMatrixAt_ = movedAt_;
        }
        worldMatrix_ = parent_->localToWorldMatrix() * localMatrix_;
    }
    worldMatrixAt_ = at;
    return worldMatrix_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const std::uint64_t at = ChainMovedAt();
    // The inverse is stamped separately from the world matrix, so it is computed only when someone
    // asks for it.
    if (inverseMatrixAt_ != at) {
        inverseMatrix_ = localToWorldMatrix().inverse();
        inverseMatrixAt_ = at;
    }
    return inverseMatrix_;
}

void Transform::set_position(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
    if (!IsPlain()) OnLocalPositionSet();
}

Quaternion Transform::RotationAsOf(std::uint64_t at) const {
    // Needs a parent; rotation() returns the local rotation for roots before getting here.
    worldRotation_ = parent_->rotation() * localRotation_;
    worldRotationAt_ = at;
    return worldRotation_;
}

void Transform::set_rotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local. Normalizing keeps rounding errors from building up over repeated turns.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    Moved();
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
// child of an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    set_position(p);
    set_rotation(q);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world branch
        // multiplies on the left to turn about world axes.
        localRotation_ = (localRotation_ * q).normalized();
        Moved();
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * q).normalized();
        Moved();
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Rotates the offset from the pivot: an object at (1,0,0) turned 180 degrees about the y axis
    // through the origin lands at (-1,0,0). The next line turns the object by the same amount.
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(dir, worldUp));
}

} // namespace engine
