#pragma once
// Base of every concrete service: a configuration asset named after its class.

#include "Platform/IService.h"
#include "engine/core/Asset.h"

namespace Platform {

class ScriptableService : public engine::Asset, public virtual IService {
    RONDO_OBJECT(ScriptableService, engine::Asset)
public:
    std::string Name() const override { return TypeName(); }
};

}  // namespace Platform
