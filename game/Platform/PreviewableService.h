#pragma once
// A configuration asset that forwards to its full-game slot. The preview slot is kept with
// the asset for the editor and never read.

#include "Platform/IService.h"
#include "engine/core/Asset.h"
#include "engine/core/Format.h"

namespace Platform {

template <class S>
class PreviewableService : public engine::Asset, public virtual IService {
    RONDO_OBJECT(PreviewableService, engine::Asset)
public:
    static constexpr const char* NAME_PREFIX = "Full";

    S previewService, fullgameService;

    // The slot this configuration forwards to.
    const S& Chosen() const { return fullgameService; }
    std::string Name() const override {
        return engine::Format("{0}<{1}>", NAME_PREFIX, fullgameService.Name());
    }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("previewService", &PreviewableService::previewService)
            .Field("fullgameService", &PreviewableService::fullgameService);
    }
};

}  // namespace Platform
