#pragma once
// The iPhone store: never online, refuses every request with "Wrong Platform".

#include "Platform/CloudStore.h"

namespace Platform::iOS {

class CloudStoreIOS : public CloudStore {
    RONDO_OBJECT(CloudStoreIOS, CloudStore)
public:
    static constexpr const char* CLOUD_STORE_ERROR = "Wrong Platform";

    bool IsOnline() override { return false; }

protected:
    bool TryInitialize(std::string& error) override { return Refuse(error); }
    bool TryDownloadData(ICloudFile&, std::string& error) override { return Refuse(error); }
    bool TryUploadData(ICloudFile&, std::string& error) override { return Refuse(error); }

private:
    static bool Refuse(std::string& error) {
        error = CLOUD_STORE_ERROR;
        return false;
    }
};

}  // namespace Platform::iOS
