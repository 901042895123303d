#pragma once
// The start-up scene's one job: run the platform initializer, hand the locator role on, load
// the meta scene beside it, make that active and unload the start-up scene.
//
// When the run names a content scene to open (rondo --scene NAME, the editor case), that scene
// is loaded together with the meta scene, whose loader then adopts it as the current scene.
//
//   {"type": "SceneInitializer", "sceneList": "scenes/SceneList.asset.json",
//    "initializer": "services/Initializer.asset.json"}

#include <memory>

#include "Platform/SerializedInitializer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

class SceneList;

class SceneInitializer : public engine::Behaviour {
    RONDO_OBJECT(SceneInitializer, engine::Behaviour)
public:
    std::shared_ptr<SceneList> sceneList;
    Platform::SerializedInitializer initializer;

    void Awake() override;
    void Start() override;
    // The initializer's debug drawing, once a frame (the engine has no immediate-mode GUI).
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Routine StartUp();
    // The content path of the scene to open beside the meta scene, or "".
    std::string EditorScene() const;
};
