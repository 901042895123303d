#pragma once
// A slot typed by service kind S: Service is the referenced asset when it is an S, else null.

#include "Platform/SerializedServiceBase.h"

namespace Platform {

template <class S>
class SerializedService : public SerializedServiceBase {
public:
    SerializedService() = default;
    explicit SerializedService(std::shared_ptr<engine::Asset> asset) { Assign(std::move(asset)); }
    SerializedService(const SerializedService& o) { Assign(o.service()); }
    SerializedService& operator=(const SerializedService& o) {
        if (this != &o) Assign(o.service());
        return *this;
    }

    S* Service() const { return _typed; }
    // The service, or the stand-in `missing(who)` when the slot holds none of kind S.
    S& ServiceOr(S& (*missing)(const std::string&), const std::string& who) const {
        return _typed ? *_typed : missing(who);
    }
    std::string Name() const override { return _typed ? _typed->Name() : std::string(); }
    bool HoldsKind() const override { return _typed != nullptr; }

protected:
    void OnAssigned() override { _typed = dynamic_cast<S*>(service().get()); }

private:
    S* _typed = nullptr;
};

}  // namespace Platform
