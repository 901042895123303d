#pragma once
// The loading stage's word on content still downloading (the browser build fetches later
// chapters in the background): while a scene load waits for its content package, the TextMesh
// on this object says how much of it has arrived ("Downloading… 42 %"), or that the download
// failed and is tried again; otherwise it is empty. With a `localization`, `downloading` and
// `failed` are its ids; `{0}` in the first is the percentage. Each new text is traced
// ("download").
//
//   {"type": "DownloadNotice", "localization": "ui/Localization.asset.json",
//    "downloading": "Loading.Downloading", "failed": "Loading.Failed"}

#include <memory>
#include <string>

#include "Platform/Localization.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class TextMesh;
}

class DownloadNotice : public engine::Behaviour {
    RONDO_OBJECT(DownloadNotice, engine::Behaviour)
public:
    std::shared_ptr<Platform::Localization> localization;
    std::string downloading = "Downloading… {0} %";
    std::string failed = "The download failed; trying again…";

    // The text for a wait on a package of which `loaded` of `total` bytes have arrived.
    std::string TextFor(double loaded, double total, bool hasFailed) const;

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    std::string Localized(const std::string& id) const;

    engine::Ref<engine::TextMesh> _text;
    std::string _authoredFont;
};
