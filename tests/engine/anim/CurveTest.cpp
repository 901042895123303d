// Keyframed curves: Hermite segments, clamping outside the keys, the factories and the
// content forms.

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Content.h"

using namespace engine;

namespace {

// One row: a curve, a time to read it at and the value expected there. The description labels the
// row in failures and test listings.
struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.what;
}

class CurveValue : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveValue, EvaluatesTheExpectedValue) {
    const CurveCase& c = GetParam();
    // The small tolerance allows for float rounding in the segment formula.
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what << " at " << c.time;
}

// Rises from 0 at time 0 to 4 at time 2, a slope of 2, so time 0.5 gives 1. Outside the keys it
// holds the end values.
const AnimationCurve LINE = AnimationCurve::Linear(0, 0, 2, 4);
const AnimationCurve EASE = AnimationCurve::EaseInOut(0, 0, 1, 1);
// Out tangent 2 at the start, flat arrival: h10 * 2 + h01 at s = 0.5 gives 0.75.
const AnimationCurve TANGENTS({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
// Keys given out of order are sorted.
const AnimationCurve PEAK({Keyframe(1, 10, 0, 0), Keyframe(3, 0, 0, 0), Keyframe(0, 0, 0, 0)});

// Between two flat keys the midpoint is the mean of their values, so PEAK gives 5 both at 0.5,
// between 0 and 10, and at 2, between 10 and 0.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveValue,
    ::testing::Values(CurveCase{"linear before the first key", LINE, -1, 0},
                      CurveCase{"linear between keys", LINE, 1, 2},
                      CurveCase{"linear a quarter in", LINE, 0.5f, 1},
                      CurveCase{"linear after the last key", LINE, 7, 4},
                      CurveCase{"constant inside", AnimationCurve::Constant(0, 1, 3), 0.5f, 3},
                      CurveCase{"constant outside", AnimationCurve::Constant(0, 1, 3), -2, 3},
                      CurveCase{"ease-in-out half way", EASE, 0.5f, 0.5f},
                      CurveCase{"ease-in-out a quarter in (smoothstep)", EASE, 0.25f, 0.15625f},
                      CurveCase{"ease-in-out three quarters", EASE, 0.75f, 0.84375f},
                      CurveCase{"ease-in-out starts flat", EASE, 0.01f, 0.000298f},
                      CurveCase{"tangents shape the segment", TANGENTS, 0.5f, 0.75f},
                      CurveCase{"flat keys, first segment", PEAK, 0.5f, 5},
                      CurveCase{"flat keys, at the middle key", PEAK, 1, 10},
                      CurveCase{"flat keys, second segment", PEAK, 2, 5},
                      CurveCase{"one key holds everywhere", AnimationCurve({Keyframe(2, 7)}), -5,
                                7},
                      CurveCase{"no keys read zero", AnimationCurve(), 1, 0}));

TEST(Curve, LastKeyTimeAndAddKey) {
    // The arguments are start time, start value, end time and end value, so the last key is at
    // 0.5.
    EXPECT_FLOAT_EQ(AnimationCurve::EaseInOut(0, 1, 0.5f, 0).LastKeyTime(), 0.5f);
    // A curve without keys answers 0 here instead of failing.
    EXPECT_FLOAT_EQ(AnimationCurve().LastKeyTime(), 0);

    AnimationCurve c;
    // The later key goes in first, so the checks below also show that keys are kept in time order.
    c.AddKey(Keyframe(2, 20));
    c.AddKey(Keyframe(0, 0));
    // The result is the key's index after sorting: time 1 lands between 0 and 2.
    EXPECT_EQ(c.AddKey(Keyframe(1, 10)), 1);
    EXPECT_EQ(c.AddKey(Keyframe(2, 30)), 2) << "a key at an existing time replaces it";
    // The replacement left three keys. Stopping here on a mismatch protects the access to index 2.
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[2].value, 30);
    EXPECT_FLOAT_EQ(c.LastKeyTime(), 2);
}

// ---- content forms --------------------------------------------------------------------------

struct JsonCase {
    const char* json;
    float time;
    float expected;
};

// Shows the JSON text itself as the row's label.
void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.json;
}

class CurveJson : public ::testing::TestWithParam<JsonCase> {};

// Each row is parsed, read into an empty curve and evaluated at one time, so a form is judged by
// the curve it produces.
TEST_P(CurveJson, ReadsTheForm) {
    AssetDatabase assets("");
    LoadContext ctx(assets, "test.json");
    AnimationCurve curve;
    ASSERT_TRUE(ReadAnimationCurve(curve, Json::parse(GetParam().json), ctx)) << GetParam().json;
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_NEAR(curve.Evaluate(GetParam().time), GetParam().expected, 1e-5f) << GetParam().json;
}

// A bare list may be out of order: at time 2 the third list lies between 10 at time 1 and 0 at
// time 3, giving 5. A key of four numbers holds time, value, in tangent and out tangent. The last
// two rows write the same curve in two ways, with the 0.75 that TANGENTS gives above.
INSTANTIATE_TEST_SUITE_P(
    Forms, CurveJson,
    ::testing::Values(
        JsonCase{R"({"linear": [0, 0, 2, 4]})", 1, 2},
        JsonCase{R"({"easeInOut": [0, 1, 0.5, 0]})", 0.25f, 0.5f},
        JsonCase{R"({"constant": [0, 1, 7]})", 3, 7}, JsonCase{R"([[0, 0], [1, 10]])", 0.5f, 5},
        JsonCase{R"([[1, 10], [0, 0], [3, 0]])", 2, 5},
        JsonCase{R"({"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]})", 0.5f, 0.75f},
        JsonCase{
            R"([{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0}])",
            0.5f, 0.75f}));

class CurveJsonError : public ::testing::TestWithParam<const char*> {};

// A failed read must return false, report one error that names the place, and leave the caller's
// curve untouched.
TEST_P(CurveJsonError, ReportsTheFieldAndKeepsTheCurve) {
    AssetDatabase assets("");
    LoadContext ctx(assets, "blocks/Quarter.prefab.json");
    // The reader takes the object and field names for its message from the context, so they are
    // set before the call.
    ctx.objectName = "Block";
    ctx.fieldName = "RotatableBlock.movementCurve";
    // Starts from a curve with content, so that a partial overwrite would show in the comparison
    // at the end.
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FALSE(ReadAnimationCurve(curve, Json::parse(GetParam()), ctx));
    ASSERT_EQ(ctx.errors.size(), 1u) << GetParam();
    // The searched text leaves off the quote after the field name, so a message that goes on to a
    // deeper path still matches.
    EXPECT_NE(
        ctx.errors[0].find(
            "blocks/Quarter.prefab.json: object 'Block', field 'RotatableBlock.movementCurve"),
        std::string::npos)
        << ctx.errors[0];
    EXPECT_EQ(curve, AnimationCurve::Linear(0, 0, 1, 1));
}

// The rows are an unknown name, too few numbers, a key without a value in both key forms, a value
// that is not a number, an unknown form, and two forms given at once.
INSTANTIATE_TEST_SUITE_P(Errors, CurveJsonError,
                         ::testing::Values(R"("bounce")", R"({"linear": [0, 1]})", R"([[0]])",
                                           R"([{"time": 0}])", R"([[0, "high"]])",
                                           R"({"spline": [1, 2]})",
                                           R"({"linear": [0, 0, 1, 1], "constant": [0, 1, 2]})"));

// A component field of curve type is authored like any other field.
class Bouncer : public Behaviour {
    // A minimal component with a reflected curve, enough to send the type through the general
    // field reader and copier.
    RONDO_OBJECT(Bouncer, Behaviour)
public:
    AnimationCurve movementCurve;
    static void Reflect(TypeBuilder& t) { t.Field("movementCurve", &Bouncer::movementCurve); }
};

TEST(Curve, IsAnAuthorableComponentField) {
    AssetDatabase assets("");
    LoadContext ctx(assets, "scene.json");
    Bouncer b;
    ContentLoader::ReadFields(b, Json::parse(R"({"movementCurve": [[0, 0], [0.5, -0.5], [1, 0]]})"),
                              ctx, {});
    EXPECT_TRUE(ctx.errors.empty());
    // Time 0.5 is a key, so the value is exact whatever tangents the neighbouring segments have.
    EXPECT_FLOAT_EQ(b.movementCurve.Evaluate(0.5f), -0.5f);
    EXPECT_FLOAT_EQ(b.movementCurve.Evaluate(1), 0);

    Bouncer copy;
    // Calls the copy function stored with the reflected field directly, so no object has to be
    // cloned.
    b.GetType().FindField("movementCurve")->copy(copy, b);
    EXPECT_EQ(copy.movementCurve, b.movementCurve) << "clones copy the curve";
}

}  // namespace
