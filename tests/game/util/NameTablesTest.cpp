/*
 * Checks the game's name tables against what they stand for: layer and sorting layer numbers
 * against the project settings, layer masks against their bits, and animator parameters against
 * the hashes of their names. The first test needs a running engine, because its lookups go through
 * settings loaded from the content folder. The other two use plain TEST and start no engine.
 */
#include <gtest/gtest.h>

#include "Util/AnimatorParameters.h"
#include "Util/Layers.h"
#include "Util/SortingLayers.h"
#include "support/EngineFixture.h"

namespace {

class NameTablesTest : public testsupport::EngineTest {
protected:
    // Modules stay off, as the layer tables need only the project's content folder.
    void SetUp() override { Start(testsupport::TestOptions(false, RONDO_CONTENT_DIR)); }
};

TEST_F(NameTablesTest, LayersResolveThroughTheProjectSettings) {
    const std::pair<int (*)(), const char*> layers[] = {{&Layers::None, "None"},
                                                        {&Layers::Ball, "Ball"},
                                                        {&Layers::Block, "Block"},
                                                        {&Layers::Dragged, "Dragged"},
                                                        {&Layers::Spot, "Spot"},
                                                        {&Layers::BlockedSpot, "BlockedSpot"},
                                                        {&Layers::Slider, "Slider"},
                                                        {&Layers::MovingBlock, "MovingBlock"},
                                                        {&Layers::TurningBlock, "TurningBlock"}};
    for (auto [layer, name] : layers) {
        // A negative number marks a name the project lacks; the check back through LayerToName
        // then catches a number that belongs to another layer.
        EXPECT_GE(layer(), 0) << name << " is missing from the project's layers";
        EXPECT_EQ(engine::LayerMask::LayerToName(layer()), name);
    }
    const std::pair<int (*)(), const char*> sorting[] = {{&SortingLayers::Character, "Character"},
                                                         {&SortingLayers::Ball, "Ball"},
                                                         {&SortingLayers::Separator, "Separator"},
                                                         {&SortingLayers::Lifted, "Lifted"}};
    for (auto [layer, name] : sorting)
        EXPECT_EQ(layer(), eng().settings().SortingLayerOrder(name)) << name;
}

TEST(Layers, MaskSetsOneBitPerLayerAndSkipsUnknownLayers) {
    EXPECT_EQ(Layers::Mask({6, 7}), (1u << 6) | (1u << 7));
    // Layer 31 reaches the top bit, and numbers past 31 wrap modulo 32, so 34 sets bit 2.
    EXPECT_EQ(Layers::Mask({31, 32 + 2}), (1u << 31) | (1u << 2));
    // A layer of -1 must add nothing; wrapped like 34 it would set bit 31.
    EXPECT_EQ(Layers::Mask({-1}), 0u);
    EXPECT_EQ(Layers::Mask({}), 0u);
}

TEST(AnimatorParameters, HashTheDisplayedNames) {
    // The hashed text is the name with its space, "Reflect Left", not the C++ identifier.
    EXPECT_EQ(AnimatorParameters::ReflectL, engine::StringToHash("Reflect Left"));
    EXPECT_EQ(AnimatorParameters::LevelSelect, engine::StringToHash("Level Select"));
    EXPECT_NE(AnimatorParameters::ReflectL, AnimatorParameters::ReflectR);
}

}  // namespace
