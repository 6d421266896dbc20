#pragma once
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
// World values are derived from the chain of parents (the world matrix is kept until some
// transform changes).
// Aligned to a cache line so that the fields every step reads (parent link, change stamp, local
// pose) share one line and the cached world rotation and matrix the next ones.
class alignas(64) Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose by default; with worldPositionStays false the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void set_parent(Transform* parent) { SetParent(parent, true); }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a child by name, or by a path of names "a/b/c"; inactive children included.
    Transform* Find(const std::string& nameOrPath) const;
    void DetachChildren();

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
        if (!IsPlain()) OnLocalPositionSet();
    }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        Moved();
    }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(const Vector3& e) {
        localRotation_ = Quaternion::Euler(e);
        Moved();
    }

    // Inline with TransformPoint: the physics step and the cars read wheel positions many times a step.
    Vector3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
    void set_position(const Vector3& p);
    // Inline while nothing in the chain has moved since the last read (most reads in a step).
    Quaternion rotation() const {
        if (!parent_) return localRotation_;
        const std::uint64_t at = ChainMovedAt();
        return worldRotationAt_ == at ? worldRotation_ : RotationAsOf(at);
    }
    void set_rotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void set_forward(const Vector3& f) { set_rotation(Quaternion::LookRotation(f)); }
    void set_up(const Vector3& u) { set_rotation(Quaternion::FromToRotation(Vector3::up, u)); }

    // Valid until this transform or an ancestor changes.
    const Matrix4x4& localToWorldMatrix() const {
        const std::uint64_t at = ChainMovedAt();
        return worldMatrixAt_ == at ? worldMatrix_ : WorldMatrixAsOf(at);
    }
    const Matrix4x4& worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

    // Counts every change of any transform's pose or parent: while it stays the same, every
    // world pose does too.
    static std::uint64_t changeCount() { return moves_; }
    // Counts every change of any transform's parent: while it stays the same, every chain of
    // parents does too (cheaper to compare than the chain itself).
    static std::uint64_t hierarchyChangeCount() { return parentChanges_; }
    // The changeCount() of the latest change of this transform or an ancestor: while no change
    // came after a moment, this world pose is what it was then.
    std::uint64_t ChainMovedAt() const {
        std::uint64_t at = movedAt_;
        for (const Transform* t = parent_; t; t = t->parent_) at = at < t->movedAt_ ? t->movedAt_ : at;
        return at;
    }

protected:
    // Hooks for transforms that keep more state than the pose (a RectTransform derives its
    // anchored position from the local position and the parent's rect).
    virtual void OnLocalPositionSet() {}
    virtual void OnParentSet() {}

private:
    friend class GameObject;
    friend class World;
    void RemoveChild(Transform* child);
    // Every write of parent_ goes through here, so that hierarchyChangeCount() sees it.
    void LinkParent(Transform* parent) {
        parent_ = parent;
        ++parentChanges_;
    }
    // This transform's pose or parent changed: it and its descendants need new world matrices.
    void Moved() { movedAt_ = ++moves_; }
    // The world rotation and matrix made again for a chain last changed at `at`.
    Quaternion RotationAsOf(std::uint64_t at) const;
    const Matrix4x4& WorldMatrixAsOf(std::uint64_t at) const;

    // A plain Transform has no hooks to call: knowing it spares a position write the read of the
    // object's type (its first line, else untouched by the frame's wheel updates). Found on the
    // first write, when the object is whole: -1 not yet known, 1 plain, 0 a subclass.
    bool IsPlain() const {
        if (plain_ < 0) plain_ = typeid(*this) == typeid(Transform) ? 1 : 0;
        return plain_ == 1;
    }
    mutable std::int8_t plain_ = -1;

    // Hot fields first, read in this order by the chain walks and the local-pose writes: they
    // fill the line after the Component's own fields.
    static inline std::uint64_t moves_ = 0;
    static inline std::uint64_t parentChanges_ = 0;
    Transform* parent_ = nullptr;
    std::uint64_t movedAt_ = 0;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};

    // World matrix and its inverse as of a ChainMovedAt value: reads between changes (a
    // physics step's many queries of the same wheels) reuse them instead of recomputing.
    // The stamps and the world rotation share the next line, each matrix a line of its own.
    mutable Quaternion worldRotation_; // of a child
    mutable std::uint64_t worldRotationAt_ = ~std::uint64_t{0};
    mutable std::uint64_t worldMatrixAt_ = ~std::uint64_t{0}; // none yet
    mutable std::uint64_t localMatrixAt_ = ~std::uint64_t{0};
    mutable std::uint64_t inverseMatrixAt_ = ~std::uint64_t{0};
    alignas(64) mutable Matrix4x4 worldMatrix_;
    // A child's own TRS matrix as of its movedAt_: a parent's move leaves it as it was (a wheel
    // on a driving car), so only the product with the parent's matrix is made again.
    mutable Matrix4x4 localMatrix_;
    mutable Matrix4x4 inverseMatrix_;

    std::vector<Transform*> children_;
};

} // namespace engine
