#pragma once
// The cloud store chosen for the running platform.

#include "Platform/PlatformService.h"
#include "Platform/SerializedCloudStore.h"

namespace Platform {

using CloudStorePlatformBase = PlatformService<SerializedCloudStore>;

class CloudStorePlatform : public CloudStorePlatformBase, public ICloudStore {
    RONDO_OBJECT(CloudStorePlatform, CloudStorePlatformBase)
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
    ICloudStore& Target() const;
};

}  // namespace Platform
