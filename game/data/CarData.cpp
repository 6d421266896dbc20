/*
 * Looks up the fitted parts of a car model and adds up what they contribute to mass, air
 * resistance and down force. The overloads taking a car pass its three part positions to the
 * integer versions, which fetch each part through the same bounds-checked lookup. Gear ratios and
 * additional friction are worked out from the model alone. Nothing is cached, so each call
 * reflects the lists as they are now.
 */
#include "game/data/CarData.h"

#include "game/data/CarBaseData.h"

namespace DevAroridi {

namespace {

// Returns a pointer into the list itself, so it is valid only until that list is changed or
// destroyed.
template <class T>
const T* EntryAt(const std::vector<T>& list, int i) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(i)];
}

} // namespace

const CarBodyConfig* CarData::GetBodyConfig(int usedBody) const { return EntryAt(BodyPartsConfig, usedBody); }
const SpoilerConfig* CarData::GetSpoilerConfig(int usedSpoiler) const {
    return EntryAt(SpoilerPartsConfig, usedSpoiler);
}
const HoodConfig* CarData::GetHoodConfig(int usedHood) const { return EntryAt(HoodPartsConfig, usedHood); }

float CarData::GetCarMass(int usedBody, int usedSpoiler, int usedHood) const {
    const CarBodyConfig* body = GetBodyConfig(usedBody);
    const HoodConfig* hood = GetHoodConfig(usedHood);
    const SpoilerConfig* spoiler = GetSpoilerConfig(usedSpoiler);
    // Each pointer is tested on its own, so one missing part drops only its own share. A body of
    // 1200 and a hood of 20 with no spoiler entry give 1220.
    return (body ? body->Mass : 0) + (hood ? hood->Mass : 0) + (spoiler ? spoiler->Mass : 0);
}

float CarData::GetAirResistance(int usedBody, int usedSpoiler, int usedHood) const {
    const CarBodyConfig* body = GetBodyConfig(usedBody);
    const SpoilerConfig* spoiler = GetSpoilerConfig(usedSpoiler);
    const HoodConfig* hood = GetHoodConfig(usedHood);
    return (body ? body->AirResistance : 0) + (spoiler ? spoiler->DeltaAirResistance : 0) +
           (hood ? hood->DeltaAirResistance : 0);
}

float CarData::GetAirDownForce(int usedBody, int usedSpoiler, int usedHood) const {
    const CarBodyConfig* body = GetBodyConfig(usedBody);
    const SpoilerConfig* spoiler = GetSpoilerConfig(usedSpoiler);
    const HoodConfig* hood = GetHoodConfig(usedHood);
    return (body ? body->AirDownForce : 0) + (spoiler ? spoiler->DeltaAirDownForce : 0) +
           (hood ? hood->DeltaAirDownForce : 0);
}

float CarData::GetCarMass(const CarBaseData& car) const {
    return GetCarMass(car.usedBody, car.usedSpoiler, car.usedHood);
}
float CarData::GetAirResistance(const CarBaseData& car) const {
    return GetAirResistance(car.usedBody, car.usedSpoiler, car.usedHood);
}
float CarData::GetAirDownForce(const CarBaseData& car) const {
    return GetAirDownForce(car.usedBody, car.usedSpoiler, car.usedHood);
}

std::vector<float> CarData::GetFinalGears() const {
    std::vector<float> ratios;
    ratios.reserve(Gears.size());
    // With MainGears 4 and Gears 3 and 2 the result is 12 and 8; an empty Gears gives an empty
    // list.
    for (float gear : Gears) ratios.push_back(MainGears * gear);
    return ratios;
}

float CarData::GetReverseFinalGear() const { return MainGears * ReverseGear; }

float CarData::GetAdditionFriction(int i) const {
    const float* value = EntryAt(AdditionFrictions, i);
    return value ? *value : 0;
}

} // namespace DevAroridi
