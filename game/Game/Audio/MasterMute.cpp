/*
 * Reads the stored mute once, in Start, and either overrides the mixer's volume parameter or
 * removes the override; without a mixer it does nothing.
 */
#include "Game/Audio/MasterMute.h"

#include "Persistence/Settings.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(MasterMute);

void MasterMute::Reflect(engine::TypeBuilder& t) {
    t.Field("mixer", &MasterMute::mixer)
        .Field("masterVolumeParameter", &MasterMute::masterVolumeParameter);
}

void MasterMute::Start() {
    Settings settings;
    if (!mixer) return;
    // Clearing, rather than setting 0 dB, lets the level authored in the mixer stand. Either call
    // reports whether the mixer knows the parameter.
    bool known = settings.Muted() ? mixer->SetFloat(masterVolumeParameter, MUTED_DB)
                                  : mixer->ClearFloat(masterVolumeParameter);
    if (!known) {
        engine::Debug::LogWarning(
            engine::Format("MasterMute '{0}': the mixer has no parameter '{1}'",
                           gameObject().name(), masterVolumeParameter),
            this);
    }
}
