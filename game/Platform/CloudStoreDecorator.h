#pragma once
// Logs every cloud request and how it ended, then answers the caller's callback of the
// same kind with the same text.

#include "Platform/SerializedCloudStore.h"
#include "Platform/ServiceDecorator.h"

namespace Platform {

using CloudStoreDecoratorBase = ServiceDecorator<SerializedCloudStore>;

class CloudStoreDecorator : public CloudStoreDecoratorBase, public ICloudStore {
    RONDO_OBJECT(CloudStoreDecorator, CloudStoreDecoratorBase)
public:
    bool IsOnline() override { return Target().IsOnline(); }
    void Initialize(Action onComplete, ErrorAction onError) override;
    void DownloadData(ICloudFile& syncedData, Action onLoaded, ErrorAction onError) override;
    void UploadData(ICloudFile& syncedData, Action onComplete, ErrorAction onError) override;

private:
    ICloudStore& Target() const;
    ErrorAction Failed(const char* operation, ErrorAction onError);
};

}  // namespace Platform
