#pragma once
// The iPhone store: never online, refuses every request with "Wrong Platform".

#include "Platform/CloudStoreRefusing.h"

namespace Platform::iOS {

class CloudStoreIOS : public CloudStoreRefusing {
    RONDO_OBJECT(CloudStoreIOS, CloudStoreRefusing)
public:
    static constexpr const char* CLOUD_STORE_ERROR = "Wrong Platform";

protected:
    const char* Refusal() const override { return CLOUD_STORE_ERROR; }
};

}  // namespace Platform::iOS
