#include "engine/physics/WheelCollider.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TireModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine {

// Σ f_i·dir_i² / m + (r × dir)ᵀ I⁻¹ (r × dir), with the locked world axes taken out.
float WheelCollider::BodyView::InverseMass(const Vector3& point, const Vector3& dir) const {
    float k = Vector3::Dot(Vector3::Scale(dir, dir), linearFree) / mass;
    const Vector3 arm = Vector3::Scale(Vector3::Cross(point - centerOfMass, dir), angularFree);
    const Vector3 local = toInertia * arm;
    for (int i = 0; i < 3; ++i)
        if (inertia[i] > 0) k += local[i] * local[i] / inertia[i];
    return k;
}

WheelCollider::BodyView WheelCollider::BodyView::Of(Rigidbody& body, const Quaternion& rotation) {
    const RigidbodyConstraints locks = body.constraints();
    auto free = [&](RigidbodyConstraints flag) { return HasFlag(locks, flag) ? 0.0f : 1.0f; };
    BodyView v;
    v.body = &body;
    v.linearFree = Vector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                           free(RigidbodyConstraints::FreezePositionZ));
    v.angularFree = Vector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                            free(RigidbodyConstraints::FreezeRotationZ));
    v.mass = body.mass();
    v.centerOfMass = body.worldCenterOfMass();
    v.toInertia = Quaternion::Inverse(rotation * body.inertiaTensorRotation());
    v.inertia = body.inertiaTensor();
    return v;
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

void WheelCollider::Frame::Turn(const Quaternion& to) {
    if (turned && SameBits(rotation, to)) return;
    rotation = to;
    up = to * Vector3::up;
    ahead = to * Vector3::forward;
    turned = true;
    steered = false;
}

const Vector3& WheelCollider::Frame::Heading(float degrees) {
    if (!steered || !SameBits(steer, degrees)) {
        steer = degrees;
        heading = Quaternion::AngleAxis(degrees, up) * ahead;
        steered = true;
    }
    return heading;
}

WheelCollider::WheelCollider() = default;

float WheelCollider::sprungMass() const { return sprungMassSet_ >= 0 ? sprungMassSet_ : autoSprungMass_; }

float WheelCollider::rpm() const { return spin_ * 60 / (2 * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

Vector3 WheelCollider::rayOrigin() const { return transform().TransformPoint(center_); }
Vector3 WheelCollider::rayDirection() const { return transform().rotation() * Vector3::down; }
float WheelCollider::rayLength() const { return std::max(suspensionDistance_, 0.0f) + std::max(radius_, 0.0f); }

float WheelCollider::poseExtension() const {
    const float travel = std::max(suspensionDistance_, 0.0f);
    return simulated_ ? extension_ : travel * (1 - Mathf::Clamp01(suspensionSpring_.targetPosition));
}

namespace {

// The parent a wheel's pose is worked out in: a body at the root of the scene, none of whose
// scales is zero (its frame is then its own translation, rotation and scale, nothing sheared).
const Transform* PoseParent(const Transform& wheel) {
    const Transform* parent = wheel.parent();
    if (!parent || parent->parent()) return nullptr;
    const Vector3 s = parent->localScale();
    return s.x != 0 && s.y != 0 && s.z != 0 ? parent : nullptr;
}

} // namespace

bool WheelCollider::GetPositionInParent(Vector3& local) const { return GetPositionInParent(transform(), local); }

bool WheelCollider::GetPositionInParent(const Transform& t, Vector3& local) const {
    const Transform* parent = PoseParent(t);
    if (!parent) return false;
    // The ray origin through the wheel's own pose, and the ray's direction (a rotation only, in
    // the world) brought into the parent's frame by undoing the parent's scale.
    const Quaternion q = t.localRotation();
    const Vector3 origin = t.localPosition() + q * Vector3::Scale(t.localScale(), center_);
    const Vector3 down = q * Vector3::down;
    const Vector3 s = parent->localScale();
    local = origin + Vector3(down.x / s.x, down.y / s.y, down.z / s.z) * poseExtension();
    return true;
}

Vector3 WheelCollider::GetWorldPosition() const {
    // Under a car body the point goes through the body's matrix alone, so that a model placed by
    // GetPositionInParent sits on it to the bit; the wheel's own matrix is left to the physics step.
    Vector3 local;
    if (GetPositionInParent(local)) return transform().parent()->TransformPoint(local);
    return GetFramePosition();
}

Vector3 WheelCollider::GetFramePosition() const { return rayOrigin() + rayDirection() * poseExtension(); }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    position = GetWorldPosition();
    rotation = transform().rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::up) *
               Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

Bounds WheelCollider::bounds() const {
    if (!isActiveAndEnabled()) return Bounds();
    Vector3 position;
    Quaternion rotation;
    GetWorldPose(position, rotation);
    const float r = std::max(radius_, 0.0f);
    return Bounds(position, Vector3(2 * r, 2 * r, 2 * r));
}

void WheelCollider::OnDisable() {
    Collider::OnDisable();
    ClearContact();
    simulated_ = false;
    spin_ = 0;
}

void WheelCollider::ClearContact() {
    grounded_ = false;
    hit_ = WheelHit{};
}

void WheelCollider::Simulate(float dt, const RaycastHit* ground, Rigidbody* groundBody, const BodyView& view,
                             const Vector3& origin, const Quaternion& rotation, Frame& frame, int groundedWheels,
                             float autoSprungMass, float gravity) {
    Rigidbody& body = *view.body;
    autoSprungMass_ = autoSprungMass;
    frame.Turn(rotation);
    const Vector3 up = frame.up;
    const float travel = std::max(suspensionDistance_, 0.0f);
    const float radius = std::max(radius_, 1e-3f);
    const float restExtension = travel * (1 - Mathf::Clamp01(suspensionSpring_.targetPosition));

    TireModel::Input tyre;
    tyre.state.spin = spin_;
    tyre.state.radius = radius;
    tyre.dt = dt;
    tyre.inertia = 0.5f * std::max(mass_, 1e-3f) * radius * radius;
    tyre.motorTorque = motorTorque_;
    tyre.brakeTorque = brakeTorque_;
    tyre.dampingRate = wheelDampingRate_;

    if (!ground) {
        ClearContact();
        extension_ = travel;
        spin_ = TireModel::Step(tyre, forwardFriction_, sidewaysFriction_).spin; // no load: spin only
    } else {
        const Vector3 point = ground->point;
        const Vector3 normal = ground->normal;
        const float compression = travel + radius - ground->distance;
        extension_ = std::clamp(travel - compression, 0.0f, travel);

        if (groundBody == &body) groundBody = nullptr;
        Vector3 velocity = body.GetPointVelocity(point);
        if (groundBody) velocity -= groundBody->GetPointVelocity(point);

        // Suspension.
        const float compressionSpeed = -Vector3::Dot(velocity, up);
        const float target = Mathf::Clamp01(suspensionSpring_.targetPosition) * travel;
        const float load = std::max(0.0f, sprungMass() * gravity + suspensionSpring_.spring * (compression - target) +
                                              suspensionSpring_.damper * compressionSpeed);

        // Tyre directions on the ground plane.
        const Vector3 heading = frame.Heading(steerAngle_);
        Vector3 forward = Vector3::ProjectOnPlane(heading, normal).normalized();
        if (forward == Vector3::zero) forward = Vector3::Cross(rotation * Vector3::right, normal).normalized();
        const Vector3 sideways = Vector3::Cross(normal, forward).normalized();

        tyre.state.load = load;
        tyre.state.forwardSpeed = Vector3::Dot(velocity, forward);
        tyre.state.sidewaysSpeed = Vector3::Dot(velocity, sideways);
        if (!body.isKinematic()) {
            // This wheel's share of the body: the grounded wheels split its effective mass.
            const float share = static_cast<float>(std::max(groundedWheels, 1));
            tyre.inverseForwardMass = view.InverseMass(point, forward) * share;
            tyre.inverseSidewaysMass = view.InverseMass(point, sideways) * share;
        }
        const TireModel::Output out = TireModel::Step(tyre, forwardFriction_, sidewaysFriction_);
        spin_ = out.spin;

        const Vector3 force = up * load + forward * out.forces.forwardForce + sideways * out.forces.sidewaysForce;
        const Vector3 application = origin - up * (restExtension + radius - forceAppPointDistance_);
        if (!body.isKinematic()) body.AddForceAtPosition(force, application);
        if (groundBody && !groundBody->isKinematic()) groundBody->AddForceAtPosition(-force, point);

        grounded_ = true;
        hit_.point = point;
        hit_.normal = normal;
        hit_.forwardDir = forward;
        hit_.sidewaysDir = sideways;
        hit_.force = load;
        hit_.forwardSlip = out.forces.forwardSlip;
        hit_.sidewaysSlip = out.forces.sidewaysSlip;
        hit_.forwardForce = out.forces.forwardForce;
        hit_.sidewaysForce = out.forces.sidewaysForce;
        hit_.collider = ground->collider;
    }
    spinAngle_ = Mathf::Repeat(spinAngle_ + spin_ * dt * Mathf::Rad2Deg, 360);
    simulated_ = true;
}

namespace {
// Row i of A at a wheel: 1 for row 0, else the wheel's coordinate on axes[i] (0: x, 2: z).
template <size_t K>
std::array<double, K> RowsAt(const Vector3& w, const std::array<int, 3>& axes) {
    std::array<double, K> r;
    r[0] = 1.0;
    for (size_t i = 1; i < K; ++i) r[i] = axes[i] == 0 ? w.x : w.z;
    return r;
}

// The rest of DistributeMass for K rows of A. A template, its loops over the rows unrolled: it
// runs for every car every step, and those loops' upkeep cost more than their arithmetic.
// Leaves the equal shares in place when A Aᵀ is singular.
template <size_t K>
void SolveShares(const std::vector<Vector3>& wheels, const std::array<int, 3>& axes, const std::array<double, 3>& b,
                 float mass, std::vector<float>& shares) {
    // Gram matrix (symmetric: each sum is worked out once, all in one pass over the wheels),
    // solved by Gaussian elimination with partial pivoting.
    std::array<std::array<double, K + 1>, K> g{};
    for (const Vector3& w : wheels) {
        const std::array<double, K> r = RowsAt<K>(w, axes);
#pragma GCC unroll 3
        for (size_t i = 0; i < K; ++i)
#pragma GCC unroll 3
            for (size_t j = i; j < K; ++j) g[i][j] += r[i] * r[j];
    }
    for (size_t i = 0; i < K; ++i) {
        for (size_t j = i + 1; j < K; ++j) g[j][i] = g[i][j];
        g[i][K] = b[i];
    }
#pragma GCC unroll 3
    for (size_t c = 0; c < K; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < K; ++r)
            if (std::fabs(g[r][c]) > std::fabs(g[pivot][c])) pivot = r;
        if (std::fabs(g[pivot][c]) < 1e-9) return; // e.g. all wheels in a line: equal shares
        std::swap(g[c], g[pivot]);
#pragma GCC unroll 3
        for (size_t r = 0; r < K; ++r) {
            if (r == c) continue;
            const double f = g[r][c] / g[c][c];
#pragma GCC unroll 4
            for (size_t j = c; j <= K; ++j) g[r][j] -= f * g[c][j];
        }
    }
    const size_t n = wheels.size();
    double total = 0;
    for (size_t w = 0; w < n; ++w) {
        const std::array<double, K> r = RowsAt<K>(wheels[w], axes);
        double m = 0;
#pragma GCC unroll 3
        for (size_t i = 0; i < K; ++i) m += r[i] * g[i][K] / g[i][i];
        shares[w] = static_cast<float>(std::max(m, 0.0));
        total += shares[w];
    }
    if (total <= 0) {
        shares.assign(n, mass / static_cast<float>(n));
        return;
    }
    for (float& s : shares) s = static_cast<float>(s * mass / total);
}
} // namespace

std::vector<float> WheelCollider::DistributeMass(const std::vector<Vector3>& wheels, const Vector3& com, float mass) {
    std::vector<float> shares;
    DistributeMass(wheels, com, mass, shares);
    return shares;
}

void WheelCollider::DistributeMass(const std::vector<Vector3>& wheels, const Vector3& com, float mass,
                                   std::vector<float>& shares) {
    const size_t n = wheels.size();
    shares.assign(n, n ? mass / static_cast<float>(n) : 0);
    if (n < 2) return;
    // Minimum-norm m with A m = b, A = rows (1, x_i, z_i), b = mass · (1, com.x, com.z):
    // m = Aᵀ (A Aᵀ)⁻¹ b. Rows without spread (collinear wheels) are dropped. At most three
    // rows, so the small matrices live on the stack (this runs for every car every step).
    std::array<int, 3> axes{-1, -1, -1}; // row i > 0 is coordinate axes[i] of the wheels
    std::array<double, 3> b{mass, 0, 0};
    size_t k = 1;
    double meanX = 0, meanZ = 0;
    for (const Vector3& w : wheels) {
        meanX += w.x;
        meanZ += w.z;
    }
    meanX /= n;
    meanZ /= n;
    double spreadX = 0, spreadZ = 0;
    for (const Vector3& w : wheels) {
        spreadX += (w.x - meanX) * (w.x - meanX);
        spreadZ += (w.z - meanZ) * (w.z - meanZ);
    }
    auto addRow = [&](int axis, double target) {
        axes[k] = axis;
        b[k++] = mass * target;
    };
    if (spreadX > 1e-6) addRow(0, com.x);
    if (spreadZ > 1e-6) addRow(2, com.z);
    switch (k) {
    case 1: SolveShares<1>(wheels, axes, b, mass, shares); break;
    case 2: SolveShares<2>(wheels, axes, b, mass, shares); break;
    default: SolveShares<3>(wheels, axes, b, mass, shares); break;
    }
}

} // namespace engine
