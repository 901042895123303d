#pragma once
// A slot inside another object that refers to one service asset. In content it is the
// asset's path (or null); {"service": path} is accepted as well.

#include <memory>
#include <string>

#include "Platform/IService.h"
#include "engine/core/Asset.h"

namespace Platform {

class SerializedServiceBase : public IService {
public:
    // The referenced asset, or none.
    const std::shared_ptr<engine::Asset>& service() const { return _service; }
    // The run-time class of the referenced asset, or null.
    const engine::TypeInfo* Type() const { return _service ? &_service->GetType() : nullptr; }
    bool IsValid() const { return _service != nullptr; }

    // Points the slot at `asset`; the typed view is none when the asset is of another kind.
    void Assign(std::shared_ptr<engine::Asset> asset) {
        _service = std::move(asset);
        OnAssigned();
    }
    // The interface this slot wants, for messages ("ILogger").
    virtual const char* KindName() const = 0;
    // Whether the referenced asset is of the slot's kind.
    virtual bool HoldsKind() const = 0;

protected:
    virtual void OnAssigned() = 0;

private:
    std::shared_ptr<engine::Asset> _service;
};

}  // namespace Platform

namespace engine {
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_base_of_v<Platform::SerializedServiceBase, T>>> {
    static constexpr bool HAS_REFS = false;
    static void Read(T& slot, const Json& j, LoadContext& ctx) {
        const Json* path = &j;
        if (JsonIsObject(j)) {
            path = JsonMember(j, "service");
            if (!path) return ContentFieldError(ctx, "expected {\"service\": path}");
        }
        if (JsonIsNull(*path)) return slot.Assign(nullptr);
        auto asset = LoadAssetForField(*path, ctx, nullptr);
        if (!asset) return;
        slot.Assign(asset);
        if (!slot.HoldsKind())
            ContentFieldError(ctx, "asset " + JsonDump(*path) + " is a " + asset->GetType().name +
                                       ", not a service of kind " + slot.KindName());
    }
};
}  // namespace engine
