#pragma once
// Forwards every cloud request to the full-game store.

#include "Platform/PreviewableService.h"
#include "Platform/SerializedCloudStore.h"

namespace Platform {

using CloudStorePreviewableBase = PreviewableService<SerializedCloudStore>;

class CloudStorePreviewable : public CloudStorePreviewableBase, public ICloudStore {
    RONDO_OBJECT(CloudStorePreviewable, CloudStorePreviewableBase)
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
