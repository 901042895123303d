#pragma once
// A cloud store that is never online and refuses every request with the text `Refusal()`.

#include "Platform/CloudStore.h"

namespace Platform {

class CloudStoreRefusing : public CloudStore {
public:
    bool IsOnline() override { return false; }

protected:
    virtual const char* Refusal() const = 0;

    bool TryInitialize(std::string& error) override { return Refuse(error); }
    bool TryDownloadData(ICloudFile&, std::string& error) override { return Refuse(error); }
    bool TryUploadData(ICloudFile&, std::string& error) override { return Refuse(error); }

private:
    bool Refuse(std::string& error) const {
        error = Refusal();
        return false;
    }
};

}  // namespace Platform
