#pragma once

namespace DevAroridi {

// Connects the lower layers to the higher ones at start-up, before any reply can arrive: each
// feature layer subscribes its screens to the reply handlers' events and sets the hooks the
// online client reads (the video flags, the race clock, the coin banner, the garage scene).
// Idempotent: calling it again replaces the earlier registrations.
void RegisterLayerHooks();

} // namespace DevAroridi
