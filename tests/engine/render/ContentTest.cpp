// Renderers, cameras and UI read from content: the demo scene loads without a message and draws,
// and bad render content is reported with its file, object and field.

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "RenderFixture.h"

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"
#include "support/LogCapture.h"

using namespace engine;
using rendertest::Near;

namespace {

// Loads content from disk and checks what comes of it: the demo scene field by field and by
// pixels, faulty files by their messages, an edited prefab by reading it again, and fonts by
// whether they can be had. Messages reach the tests in two ways, through the error list passed to
// a loader and through the log, which a LogCapture gathers. Most tests write their own small
// content folder first and then point an AssetDatabase or a new engine at it.
class RenderContentTest : public rendertest::RenderTest {
protected:
    // Built with the fixture and so before SetUp, which means that messages from starting the
    // engine are gathered too. It must be declared before `messages`, which refers into it.
    testsupport::LogCapture log{LogType::Error, LogType::Warning};
    std::vector<std::string>& messages = log.texts;
};

TEST_F(RenderContentTest, DemoSceneLoadsEveryFieldAndDraws) {
    RenderSystem::Instance()->SetResolution(1280, 720);
    // The showcase is not part of the game: it is opened by its path, as --scene RenderDemo does.
    Scene s = SceneManager::LoadSceneFromPath("scenes/RenderDemo.scene.json");
    // Stops here on failure, since the lookups below use the found objects directly.
    ASSERT_TRUE(s.IsValid());
    // The part after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // One frame has to run before the fountain has particles and there are pixels to read.
    Step();

    auto* title = GameObject::Find("Title")->GetComponent<TextMesh>();
    // From here on the values repeat what the scene file says, so an edit to the demo scene has to
    // be made here as well.
    EXPECT_EQ(title->text, "Rondo");
    EXPECT_EQ(title->sortingLayerName(), "UI");
    auto* ball = GameObject::Find("Ball");
    auto* trail = ball->GetComponent<TrailRenderer>();
    EXPECT_FLOAT_EQ(trail->time, 1.2f);
    EXPECT_EQ(trail->colorGradient().alphaKeyCount(), 2);
    // The second and last alpha key is 0: the trail fades out completely.
    EXPECT_FLOAT_EQ(trail->colorGradient().alphaKey(1).alpha, 0);
    auto* fountain = GameObject::Find("Fountain")->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(fountain->main.startLifetime.min, 1.2f);
    EXPECT_FLOAT_EQ(fountain->main.startLifetime.max, 1.8f);
    EXPECT_EQ(fountain->shape.shapeType, ParticleSystemShapeType::Cone);
    EXPECT_EQ(fountain->material(), RenderMaterial::Additive);
    EXPECT_TRUE(fountain->isPlaying());  // played on awake
    EXPECT_GT(fountain->particleCount(), 0);
    // A path with slashes goes down through the children, here from the canvas to Panel and on to
    // its Label.
    auto* label = GameObject::Find("Canvas")->transform().Find("Panel/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<UIText>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_NE(label->parent()->gameObject().GetComponent<Button>(), nullptr);

    // The red circle, its sorting layer over the glow around it.
    EXPECT_TRUE(Near(PixelAt({-6, 0.6f}), Color(1, 0.25f, 0.25f)));
    // The colour's hex bytes divided by 255: 0x1b is 27, about 0.106.
    EXPECT_EQ(Camera::main()->backgroundColor,
              (Color{0x1b / 255.0f, 0x23 / 255.0f, 0x33 / 255.0f, 1}));
}

// Bad files are messages that name the file, the object and the field, never a crash.
struct BadCase {
    // Path below the content root; its ending also decides which loader the test calls.
    const char* file;
    // Written to the file as it stands, so it need not be JSON: the broken picture is plain text.
    const char* json;
    const char* expected;  // part of the message
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.file;
}

class BadRenderContentTest : public RenderContentTest,
                             public ::testing::WithParamInterface<BadCase> {};

// Writes the faulty file into a content folder of its own and loads it, then looks for the
// expected words in whatever was reported.
TEST_P(BadRenderContentTest, IsReportedByFileObjectAndField) {
    const BadCase& c = GetParam();
    std::string root = ::testing::TempDir() + "rondo-render-content";
    std::filesystem::create_directories(root + "/sprites");
    std::filesystem::create_directories(root + "/scenes");
    std::ofstream(root + "/" + c.file) << c.json;
    AssetDatabase db(root);
    std::vector<std::string> errors;
    // A scene is read into game objects by ContentLoader; any other file is loaded as an asset
    // through the database.
    if (std::string(c.file).ends_with(".scene.json")) {
        std::vector<std::unique_ptr<GameObject>> roots;
        ContentLoader::LoadSceneObjects(db, c.file, roots, errors);
    } else {
        db.Load(c.file, &errors);
    }
    // An error may be returned in the list or logged, so both are searched and a case need not say
    // which way it comes.
    errors.insert(errors.end(), messages.begin(), messages.end());
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (auto& e : errors) found |= e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRenderContentTest,
    ::testing::Values(
        BadCase{"sprites/star.sprite.json", R"({"type": "Sprite", "shape": "star"})",
                "unknown shape 'star'"},
        BadCase{"sprites/flat.sprite.json",
                R"({"type": "Sprite", "shape": "circle", "pixelsPerUnit": 0})", "pixelsPerUnit"},
        BadCase{"sprites/broken.png", "not a png", "broken.png"},
        BadCase{"scenes/Grad.scene.json",
                R"({"objects": [{"id": 1, "name": "T", "components": [{"type": "TrailRenderer",
                     "colorGradient": {"colourKeys": []}}]}]})",
                "colorGradient"},
        BadCase{"scenes/Mode.scene.json",
                R"({"objects": [{"id": 1, "name": "S", "components": [{"type": "SpriteRenderer",
                     "drawMode": "Stretched"}]}]})",
                "'S'"},
        BadCase{"scenes/Burst.scene.json",
                R"({"objects": [{"id": 1, "name": "P", "components": [{"type": "ParticleSystem",
                     "main": {"startSpeed": "fast"}}]}]})",
                "startSpeed"}));

}  // namespace

namespace {

// An edited prefab is read again after Forget; the pictures it names stay loaded.
TEST(AssetDatabaseForget, ReadsOnlyTheForgottenPathsAgain) {
    std::string root = ::testing::TempDir() + "rondo-forget";
    std::filesystem::create_directories(root + "/sprites");
    std::filesystem::create_directories(root + "/prefabs");
    std::ofstream(root + "/sprites/dot.sprite.json")
        << R"({"type": "Sprite", "shape": "circle", "size": 8})";
    // Overwrites the same path, so that only the name inside the prefab differs between two
    // writes.
    auto writePrefab = [&](const char* name) {
        std::ofstream(root + "/prefabs/Dot.prefab.json", std::ios::trunc)
            << R"({"id": 1, "name": ")" << name << R"(", "components": []})";
    };
    writePrefab("First");
    AssetDatabase db(root);
    auto sprite = db.Load("sprites/dot.sprite.json");
    auto prefab = db.LoadPrefab("prefabs/Dot.prefab.json");
    ASSERT_TRUE(sprite && prefab);

    writePrefab("Second");
    // The file already says "Second", yet the same prefab comes back: a change on disk alone does
    // not trigger a new read.
    EXPECT_EQ(db.LoadPrefab("prefabs/Dot.prefab.json"), prefab) << "cached until forgotten";
    // Takes the start of a path: "prefabs/" covers the prefab but not the sprite under "sprites/",
    // which is checked at the end.
    db.Forget("prefabs/");
    auto again = db.LoadPrefab("prefabs/Dot.prefab.json");
    ASSERT_TRUE(again);
    EXPECT_NE(again, prefab);
    EXPECT_EQ(again->root().name(), "Second");
    EXPECT_EQ(db.Load("sprites/dot.sprite.json"), sprite);
}

// A font is read like every outside file: a FIFO in its place must not block the game, and a
// link out of the content folder is not followed.
class HostileFontTest : public testsupport::EngineTest {};

TEST_F(HostileFontTest, AFontThatIsAFifoOrLinksOutIsNotAvailableAndNothingBlocks) {
    namespace fs = std::filesystem;
    fs::path dir = testsupport::PerTestPath("rondo-fonts");
    // Clears what an earlier run left behind, since mkfifo and copy_file both fail if their target
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "fonts");
    // The control: a regular copy must load, so a refusal of the other two is down to what they
    // are and not to the folder.
    fs::copy_file(fs::path(RONDO_CONTENT_DIR) / "fonts/RondoCJK.ttf", dir / "fonts/Real.ttf");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fonts/Pipe.ttf").c_str(), 0600), 0);
    // The link leads to a valid font, so only its leaving the folder can rule it out. The target
    // is absolute because a relative one would be resolved from the link's own directory.
    fs::create_symlink(fs::absolute(fs::path(RONDO_CONTENT_DIR) / "fonts/RondoCJK.ttf"),
                       dir / "fonts/Out.ttf");
    Start(testsupport::TestOptions(true, dir.string()));
    // Set up after Start, so that only errors from the font requests are counted.
    testsupport::LogCapture errors{LogType::Error};
    RenderContext* context = RenderSystem::Instance()->context();
    ASSERT_NE(context, nullptr);
    struct Case {
        const char* font;
        bool available;
    };
    for (const Case& c : {Case{"fonts/Real.ttf", true}, Case{"fonts/Pipe.ttf", false},
                          Case{"fonts/Out.ttf", false}}) {
        EXPECT_EQ(context->GetFont(c.font, 20) != nullptr, c.available) << c.font;
        // A second size asks for the same file again: two bad fonts at two sizes are four failed
        // requests but may log only two errors.
        EXPECT_EQ(context->GetFont(c.font, 30) != nullptr, c.available) << c.font << " at 30";
    }
    EXPECT_EQ(errors.texts.size(), 2u) << "one error per missing font, not one per size";
}

}  // namespace
