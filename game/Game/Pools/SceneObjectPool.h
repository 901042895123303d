#pragma once
// A pool whose objects are clones of a template: a component T on a scene object of the same
// file ({"ref": id}) or on the root of a prefab ("prefabs/Ball.prefab.json"), authored as the
// field "template". Clones are named after the template with a running number ("Ball 0",
// "Ball 1", ...), placed at the requested position, and returned with their T component
// disabled; a derived pool's Initialize enables it when the type needs per-frame work.
//
// Concrete pools name their base through an alias, since the reflection macro takes one name:
//   class BallManager;
//   using BallPool = SceneObjectPool<BallManager, Ball, BallRequest>;
//   class BallManager : public BallPool { RONDO_OBJECT(BallManager, BallPool) ... };

#include <memory>
#include <type_traits>

#include "Framework/ObjectPool.h"
#include "Game/Pools/IPooledInitParameter.h"
#include "engine/core/Content.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"

template <class P, class T, class O>
class SceneObjectPool : public ObjectPool<P, T, O> {
    static_assert(std::is_base_of_v<IPooledInitParameter, O>,
                  "pool requests implement IPooledInitParameter");
    using PoolBase = ObjectPool<P, T, O>;
    RONDO_OBJECT(SceneObjectPool, PoolBase)
public:
    // The template, as authored: a scene component or a prefab (one of them is set).
    engine::Ref<T> templateObject;
    std::shared_ptr<engine::Prefab> templatePrefab;
    // Objects created without a parent are moved into the scene that holds the pool.
    bool keepScene = false;

    // The component every clone copies, or null when the template is missing or lacks a T.
    const T* Template() const {
        if (templatePrefab && templatePrefab->HasRoot())
            return templatePrefab->root().template GetComponent<T>();
        return templateObject.get();
    }

    static void Reflect(engine::TypeBuilder& t) {
        t.Custom(TemplateField());
        t.Field("keepScene", &SceneObjectPool::keepScene);
    }

protected:
    T* Create(O initParameters) final {
        const T* original = Template();
        if (!original) {
            ReportMissingTemplate();
            return nullptr;
        }
        engine::Transform* parent = initParameters.Parent();
        bool moveToPoolScene = this->keepScene && parent == nullptr;
        engine::Vector2 p = initParameters.Position();
        engine::GameObject& clone =
            engine::Instantiate(original->gameObject(), engine::Vector3(p.x, p.y, 0),
                                engine::Quaternion::identity(), parent);
        engine::Scene poolScene = this->gameObject().scene();
        if (moveToPoolScene && clone.scene() != poolScene)
            engine::SceneManager::MoveGameObjectToScene(clone, poolScene);
        clone.SetName(
            engine::Format("{0} {1}", original->gameObject().name(), this->GetObjectNumber()));
        T* pooled = clone.template GetComponent<T>();
        pooled->SetEnabled(false);
        return pooled;
    }

    // Places the object at the requested position (z = 0).
    void Initialize(T& pooled, O initParameters) override {
        engine::Vector2 p = initParameters.Position();
        pooled.transform().SetPosition(engine::Vector3(p.x, p.y, 0));
    }

    // Destroys the whole scene object that carries the component (at the end of the frame).
    void Destroy(T& pooled) final { engine::Destroy(&pooled.gameObject()); }

private:
    void ReportMissingTemplate() {
        if (_reportedMissingTemplate) return;
        _reportedMissingTemplate = true;
        engine::Debug::LogError(
            engine::Format(
                "{0} '{1}': field 'template' names no {2}; the pool cannot create objects",
                this->TypeName(), this->gameObject().name(), T::StaticType().name),
            this);
    }

    // "template": a prefab path or {"ref": id}; null clears.
    static engine::FieldInfo TemplateField() {
        engine::FieldInfo f;
        f.name = "template";
        f.read = [](engine::Object& o, const engine::Json& j, engine::LoadContext& ctx) {
            auto& self = static_cast<SceneObjectPool&>(o);
            self.templateObject.Reset();
            self.templatePrefab.reset();
            if (engine::JsonIsNull(j)) return;
            if (!engine::JsonIsString(j)) {
                engine::FieldTraits<engine::Ref<T>>::Read(self.templateObject, j, ctx);
                return;
            }
            engine::FieldTraits<std::shared_ptr<engine::Prefab>>::Read(self.templatePrefab, j, ctx);
            if (self.templatePrefab && self.templatePrefab->HasRoot() &&
                !self.templatePrefab->root().template GetComponent<T>()) {
                engine::ContentFieldError(ctx, "prefab " + engine::JsonDump(j) + " has no " +
                                                   T::StaticType().name + " on its root object");
            }
        };
        f.copy = [](engine::Object& dst, const engine::Object& src) {
            auto& to = static_cast<SceneObjectPool&>(dst);
            const auto& from = static_cast<const SceneObjectPool&>(src);
            to.templateObject = from.templateObject;
            to.templatePrefab = from.templatePrefab;
        };
        f.remap = [](engine::Object& o, const engine::RefRemap& map) {
            engine::FieldTraits<engine::Ref<T>>::Remap(
                static_cast<SceneObjectPool&>(o).templateObject, map);
        };
        return f;
    }

    bool _reportedMissingTemplate = false;
};
