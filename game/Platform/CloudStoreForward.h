#pragma once
// A cloud store that hands every request to the store its configuration has chosen
// (`Config` is PlatformService or PreviewableService of a cloud store slot). With none
// configured the requests fail with an error and the log says so.

#include "Platform/ICloudStore.h"
#include "Platform/MissingServices.h"

namespace Platform {

template <class Config>
class CloudStoreForward : public Config, public ICloudStore {
public:
    bool IsOnline() override { return Target().IsOnline(); }
    void Initialize(Action onComplete, ErrorAction onError) override {
        Target().Initialize(std::move(onComplete), std::move(onError));
    }
    void DownloadData(ICloudFile& syncedData, Action onLoaded, ErrorAction onError) override {
        Target().DownloadData(syncedData, std::move(onLoaded), std::move(onError));
    }
    void UploadData(ICloudFile& syncedData, Action onComplete, ErrorAction onError) override {
        Target().UploadData(syncedData, std::move(onComplete), std::move(onError));
    }

private:
    ICloudStore& Target() const {
        return this->Chosen().ServiceOr(MissingCloudStore, this->TypeName());
    }
};

}  // namespace Platform
